/*
 * Serves a document's bytes to a forward reader, either from a text held in memory or from a file
 * in pieces. DocumentBytes does the reads and remembers failures and how far they reached.
 * PieceBuffer owns the memory for one piece, and PieceStream moves a window over it, with zero
 * bytes kept behind the window. A stream over held text sees it whole and never refills.
 */
#include "host/engine/internal/document_stream.h"

#include "host/engine/save_file.h"
#include "host/util/json_text.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace engine {

DocumentBytes::DocumentBytes(const QByteArray &text) : m_text(json::withRoomBehind(text)) {}

DocumentBytes::DocumentBytes(InputFile &input, qint64 pieceSize)
    : m_input(&input), m_pieceSize(std::max<qint64>(1, pieceSize))
{
}

DocumentBytes::~DocumentBytes() = default;

qint64 DocumentBytes::read(qint64 offset, char *out, qint64 n) const
{
    Q_ASSERT(m_input);
    const qint64 got = m_input->read(offset, out, n);
    // A failure sticks once it has happened. m_seen keeps the furthest end reached: 50 bytes read
    // at offset 100 make it at least 150.
    m_failed = m_failed || got < 0;
    m_seen = std::max(m_seen, offset + got);
    return got;
}

bool DocumentBytes::startsWith(const char *prefix, qint64 n) const
{
    if (!m_input)
        return m_text.startsWith(QByteArray::fromRawData(prefix, int(n)));
    QByteArray head(int(n), '\0');
    qint64 got = 0;
    // A read may give fewer bytes than asked for, so it is repeated until n are there or nothing
    // more comes.
    for (qint64 k = 0; got < n && (k = read(got, head.data() + got, n - got)) > 0;)
        got += k;
    return got == n && head == QByteArray::fromRawData(prefix, int(n));
}

const QByteArray &DocumentBytes::whole() const
{
    // The file is read whole once; later calls return the kept text. After a failed read no new
    // attempt is made.
    if (m_input && !m_whole && !m_failed) {
        m_whole = true;
        // The input's limit keeps the whole inside what one QByteArray holds.
        QByteArray all;
        const std::unique_ptr<char[]> piece(new char[size_t(m_pieceSize)]);
        for (qint64 got = 0; (got = read(all.size(), piece.get(), m_pieceSize)) > 0;)
            all.append(piece.get(), int(got));
        // A file that shrank since its pieces were read: the places read before stay inside.
        if (all.size() < m_seen)
            all.append(QByteArray(int(m_seen - all.size()), '\0'));
        m_text = json::withRoomBehind(all);
    }
    return m_text;
}

PieceBuffer::PieceBuffer(const DocumentBytes &bytes, qint64 most)
    : bytes(bytes), capacity(bytes.held() ? 0 : std::clamp<qint64>(most, 1, bytes.pieceSize()))
{
    // Held text needs no buffer. data stays null, which is how next() and keepAhead() know there
    // is nothing to refill.
    if (bytes.held())
        return;
    // Not cleared: a piece is read into it, and a NUL and the room close what was read.
    data.reset(new char[size_t(capacity) + 1 + json::kRoomBehind]);
    std::memset(data.get(), 0, size_t(1 + json::kRoomBehind));
}

PieceStream::PieceStream(PieceBuffer &buffer, size_t offset)
    : m_buffer(&buffer), m_offset(qint64(offset))
{
    if (const QByteArray *held = buffer.bytes.held()) {
        // An offset beyond the text is cut to its end, giving an empty window instead of a pointer
        // outside it.
        m_begin = held->constData() + std::min(offset, size_t(held->size()));
        m_end = held->constData() + held->size();
        m_offset = m_begin - held->constData();
    } else {
        m_begin = buffer.data.get();
        // The window starts empty, so next() or keepAhead() must be called before there are bytes
        // to read.
        m_end = m_begin;
    }
    m_at = m_begin;
}

bool PieceStream::next()
{
    if (!m_buffer->data || m_final)
        return false;
    fill(m_offset + (m_end - m_begin), 0);
    return m_at != m_end;
}

void PieceStream::keepAhead(qint64 n)
{
    // More than the capacity can never be held at once, so a larger request is cut to it.
    n = std::min(n, m_buffer->capacity);
    if (!m_buffer->data || m_final || m_end - m_at >= n)
        return;
    const qint64 kept = m_end - m_at;
    char *data = m_buffer->data.get();
    // The unread tail moves to the front; source and target may overlap, which memcpy would not
    // allow.
    std::memmove(data, m_at, size_t(kept));
    fill(m_offset + (m_end - m_begin), kept);
}

void PieceStream::fill(qint64 from, qint64 kept)
{
    char *data = m_buffer->data.get();
    const qint64 room = m_buffer->capacity - kept;
    qint64 got = 0;
    while (got < room) {
        const qint64 n = m_buffer->bytes.read(from + got, data + kept + got, room - got);
        if (n <= 0) {
            // The end of the input and a failed read both stop further refills; DocumentBytes
            // keeps the failure apart.
            m_final = true;
            break;
        }
        got += n;
    }
    std::memset(data + kept + got, 0, size_t(1 + json::kRoomBehind));
    m_begin = data;
    m_at = data;
    m_end = data + kept + got;
    // m_offset is the document offset of the window's first byte: with 10 bytes kept and reading
    // resumed at 150, it is 140.
    m_offset = from - kept;
}

} // namespace engine
} // namespace host
