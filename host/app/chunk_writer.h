#pragma once

// Bytes on their way out in chunks: text is encoded straight into a fixed buffer, and each full
// buffer is handed to the sink (standard output, or a save's temporary file), so an output of
// any size never stands whole in memory.

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <cstring>
#include <functional>
#include <vector>

namespace host {

class ChunkWriter {
public:
    // Takes a chunk; false when it could not be written (the writer then drops the rest).
    using Sink = std::function<bool(const char *data, qint64 size)>;
    static constexpr int kChunk = 1 << 16;

    explicit ChunkWriter(Sink sink);
    ChunkWriter(const ChunkWriter &) = delete;
    ChunkWriter &operator=(const ChunkWriter &) = delete;

    void append(char c)
    {
        if (m_used == kChunk)
            spill();
        m_buffer[m_used++] = c;
    }
    void append(const char *data, qint64 size)
    {
        if (size <= kChunk - m_used) {
            std::memcpy(m_buffer.data() + m_used, data, size_t(size));
            m_used += int(size);
        } else {
            appendLong(data, size);
        }
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(QLatin1String ascii) { append(ascii.data(), ascii.size()); }
    // UTF-8 of the text, as QString::toUtf8() encodes it (a lone surrogate becomes '?').
    void appendUtf8(const QString &text) { appendUtf8(text.constData(), text.size()); }
    void appendUtf8(const QChar *text, int size);
    // Characters below 0x80, one byte each.
    void appendAscii(const QChar *text, int size);
    // One UTF-16 unit at *at (with the next when they form a pair) as UTF-8; returns past it.
    const QChar *appendUtf8Char(const QChar *at, const QChar *end);

    // Room for `size` bytes (at most kChunk) to be written in place, then advance() by what was.
    char *room(int size)
    {
        Q_ASSERT(size <= kChunk);
        if (kChunk - m_used < size)
            spill();
        return m_buffer.data() + m_used;
    }
    void advance(int size)
    {
        Q_ASSERT(size <= kChunk - m_used);
        m_used += size;
    }

    // Hands over what is left; false when any chunk could not be written.
    bool finish();
    bool ok() const { return m_ok; }

private:
    void spill();
    void appendLong(const char *data, qint64 size);

    Sink m_sink;
    std::vector<char> m_buffer;
    int m_used = 0;
    bool m_ok = true;
};

// What write() writes, in memory: for callers that keep the whole output (tests, small pieces).
QByteArray writtenBytes(const std::function<void(ChunkWriter &)> &write);

} // namespace host
