#pragma once

// The bytes the project reader parses, as rapidjson's input stream. Private to host/engine.
//
// A document held in memory is read in place; a file is read a piece at a time into one reused
// buffer, so that loading it never holds all of its bytes beside the model it makes. Each piece
// ends in a NUL with json::kRoomBehind bytes behind it, as the byte scans of the shortcut for
// plain records and json::skipSpace expect. Offsets (Tell) count from the document's first
// byte whichever piece is read.

#include "host/hostglobal.h"
#include "host/util/json_scan.h"
#include "host/util/rapidjson_config.h"

#include <QByteArray>
#include <QtGlobal>

#include <limits>
#include <memory>

namespace host {

class InputFile;

namespace engine {

class HOST_EXPORT DocumentBytes {
public:
    // Pieces of 1 MiB: few enough reads to cost nothing beside the parse, and small beside any
    // model worth measuring.
    static constexpr qint64 kPieceSize = qint64(1) << 20;

    // A document held in memory.
    explicit DocumentBytes(const QByteArray &text);
    // A file, opened and checked already, read through `input`.
    explicit DocumentBytes(InputFile &input, qint64 pieceSize = kPieceSize);
    ~DocumentBytes();
    DocumentBytes(const DocumentBytes &) = delete;
    DocumentBytes &operator=(const DocumentBytes &) = delete;

    // The document when it is held in memory (through json::withRoomBehind), else null.
    const QByteArray *held() const { return m_input ? nullptr : &m_text; }
    qint64 pieceSize() const { return m_pieceSize; }
    // Up to n bytes from offset on into out: how many, 0 at the end, -1 once reading failed.
    qint64 read(qint64 offset, char *out, qint64 n) const;
    // Whether the document's first n bytes are the prefix.
    bool startsWith(const char *prefix, qint64 n) const;
    // The whole document, for working out the place of a fault: a file is read again. Empty
    // once reading the file failed: that failure is the fault, and no place is worked out.
    const QByteArray &whole() const;
    // Reading the file failed.
    bool failed() const { return m_failed; }
    // Lets go of a document held in memory.
    void release() { m_text = QByteArray(); }

private:
    InputFile *m_input = nullptr;
    qint64 m_pieceSize = 0;
    mutable QByteArray m_text;
    mutable bool m_whole = false;
    mutable qint64 m_seen = 0; // the furthest byte read, plus one
    mutable bool m_failed = false;
};

// A buffer a stream and its local copies share (rapidjson copies a stream while it scans a
// text or a number, and writes the copy back after the handler's call).
struct HOST_EXPORT PieceBuffer {
    // Holds a piece of the document's size, or at most `most` bytes (a short stretch read
    // again); a stream reads on past it piece by piece all the same.
    explicit PieceBuffer(const DocumentBytes &bytes,
                         qint64 most = std::numeric_limits<qint64>::max());
    const DocumentBytes &bytes;
    const qint64 capacity;
    std::unique_ptr<char[]> data; // capacity bytes, a NUL and the room; null in memory
};

class HOST_EXPORT PieceStream {
public:
    using Ch = char;

    // Reads from offset on (a replay starts inside the document).
    PieceStream(PieceBuffer &buffer, size_t offset);

    // Inlined by force: the parser calls them for every byte it reads itself.
    Q_ALWAYS_INLINE Ch Peek() { return m_at != m_end || next() ? *m_at : '\0'; }
    Q_ALWAYS_INLINE Ch Take() { return m_at != m_end || next() ? *m_at++ : '\0'; }
    size_t Tell() const { return size_t(m_offset + (m_at - m_begin)); }
    // The parse is never in place: rapidjson's output half is not used.
    Ch *PutBegin()
    {
        Q_ASSERT(false);
        return nullptr;
    }
    void Put(Ch) { Q_ASSERT(false); }
    void Flush() { Q_ASSERT(false); }
    size_t PutEnd(Ch *)
    {
        Q_ASSERT(false);
        return 0;
    }

    // The bytes ahead in the current piece, for the shortcut for plain records: they end in a
    // NUL at end() with the room behind.
    const char *at() const { return m_at; }
    const char *end() const { return m_end; }
    // Only forward, and only inside the piece.
    void moveTo(const char *p)
    {
        Q_ASSERT(p >= m_at && p <= m_end);
        m_at = p;
    }
    // At least n bytes ahead in the piece (never more than a piece), or all that the document
    // has left: what is ahead moves to the buffer's start and the rest of it is filled. No copy
    // of the stream may be in use.
    void keepAhead(qint64 n);
    void skipSpace()
    {
        for (;;) {
            m_at = json::skipSpace(m_at);
            if (m_at != m_end || !next())
                return;
        }
    }
    // Whether the whole document is read.
    bool atEnd() { return m_at == m_end && !next(); }

private:
    // The piece after the current one; false at the end of the document or once reading failed.
    bool next();
    void fill(qint64 offset, qint64 kept);

    PieceBuffer *m_buffer;
    const char *m_begin = nullptr; // the piece's first byte in the buffer
    const char *m_at = nullptr;
    const char *m_end = nullptr;
    qint64 m_offset = 0;  // of m_begin in the document
    bool m_final = false; // the piece reaches the document's end, or reading failed
};

// rapidjson's white-space skip for this stream (found by argument-dependent lookup), a word at a
// time through the pieces.
inline void SkipWhitespace(PieceStream &stream)
{
    stream.skipSpace();
}

} // namespace engine
} // namespace host

namespace rapidjson {
// Local copies share the buffer; the original keeps the place where a text or number began,
// which is where the reader's fault places count from, as for a StringStream.
template <> struct StreamTraits<host::engine::PieceStream> {
    enum { copyOptimization = 1 };
};
} // namespace rapidjson
