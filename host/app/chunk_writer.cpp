#include "host/app/chunk_writer.h"

#include <cstring>

namespace host {

ChunkWriter::ChunkWriter(Sink sink) : m_sink(std::move(sink)), m_buffer(kChunk) {}

void ChunkWriter::spill()
{
    if (m_ok && m_used > 0)
        m_ok = m_sink(m_buffer.data(), m_used);
    m_used = 0;
}

void ChunkWriter::appendLong(const char *data, qint64 size)
{
    while (size > 0) {
        if (m_used == kChunk)
            spill();
        const qint64 n = std::min<qint64>(size, kChunk - m_used);
        std::memcpy(m_buffer.data() + m_used, data, size_t(n));
        m_used += int(n);
        data += n;
        size -= n;
    }
}

const QChar *ChunkWriter::appendUtf8Char(const QChar *at, const QChar *end)
{
    if (kChunk - m_used < 4)
        spill();
    char *to = m_buffer.data() + m_used;
    const char16_t u = at->unicode();
    if (u < 0x80) {
        to[0] = char(u);
        m_used += 1;
        return at + 1;
    }
    if (u < 0x800) {
        to[0] = char(0xC0 | (u >> 6));
        to[1] = char(0x80 | (u & 0x3F));
        m_used += 2;
        return at + 1;
    }
    if (QChar::isHighSurrogate(u) && at + 1 < end && at[1].isLowSurrogate()) {
        const char32_t c = QChar::surrogateToUcs4(u, at[1].unicode());
        to[0] = char(0xF0 | (c >> 18));
        to[1] = char(0x80 | ((c >> 12) & 0x3F));
        to[2] = char(0x80 | ((c >> 6) & 0x3F));
        to[3] = char(0x80 | (c & 0x3F));
        m_used += 4;
        return at + 2;
    }
    if (QChar::isSurrogate(u)) {
        to[0] = '?';
        m_used += 1;
        return at + 1;
    }
    to[0] = char(0xE0 | (u >> 12));
    to[1] = char(0x80 | ((u >> 6) & 0x3F));
    to[2] = char(0x80 | (u & 0x3F));
    m_used += 3;
    return at + 1;
}

void ChunkWriter::appendAscii(const QChar *text, int size)
{
    while (size > 0) {
        if (m_used == kChunk)
            spill();
        const int n = std::min(size, kChunk - m_used);
        char *to = m_buffer.data() + m_used;
        for (int i = 0; i < n; ++i)
            to[i] = char(text[i].unicode());
        m_used += n;
        text += n;
        size -= n;
    }
}

void ChunkWriter::appendUtf8(const QChar *text, int size)
{
    const QChar *end = text + size;
    while (text < end) {
        // Runs of ASCII go over in one copy.
        const QChar *run = text;
        while (run < end && run->unicode() < 0x80)
            ++run;
        appendAscii(text, int(run - text));
        text = run;
        if (text < end)
            text = appendUtf8Char(text, end);
    }
}

bool ChunkWriter::finish()
{
    spill();
    return m_ok;
}

QByteArray writtenBytes(const std::function<void(ChunkWriter &)> &write)
{
    QByteArray bytes;
    ChunkWriter out([&bytes](const char *data, qint64 size) {
        bytes.append(data, int(size));
        return true;
    });
    write(out);
    out.finish();
    return bytes;
}

} // namespace host
