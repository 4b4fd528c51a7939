#pragma once

// Strict JSON (RFC 8259) helpers shared by the host's file readers: fault texts with line and
// column, a full check of a document, and finding the place of a value again when a reader
// refuses it. Private to the host platform.

#include "host/util/json_scan.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

namespace host {
namespace json {

// The text with a terminating NUL and at least 16 bytes of room behind it, as rapidjson reads it:
// its SIMD whitespace skip loads aligned 16-byte blocks up to the NUL, so it may read up to 15
// bytes past it. The text itself when it has both, else a copy. Every parse reads through it.
QByteArray withRoomBehind(const QByteArray &text);

// "line L, column C" of a byte offset; columns count characters, not bytes.
QString lineColumn(const QByteArray &text, qint64 offset);

// The wording of a syntax fault the parser reported at an offset; a raw NUL or control
// character is named as such.
QString syntaxFault(const QByteArray &text, int parseErrorCode, qint64 offset);

// Whether the UTF-8 text decoded from a JSON string holds a lone surrogate (an escape such as
// \udc00 that the parser lets through).
bool hasLoneSurrogate(const char *utf8, size_t size);

// What is wrong with a string whose decoded bytes are not valid UTF-8: a lone surrogate escape or
// invalid bytes in the text. `quote` is the offset of its opening quote; *at is set to the
// offending escape or byte.
QString badString(const QByteArray &text, size_t quote, size_t *at);

// Empty when the text is one RFC 8259 JSON value with no key twice in any object and no lone
// surrogate; otherwise the fault, ending in "(line L, column C)".
QString strictFault(const QByteArray &text);

// The byte offset of the value a path leads to (keys as texts, array indexes as ints), or of its
// key when `key` is set and the last step is a key; -1 when the path leads nowhere. For places
// of faults only: it reads the text again.
qint64 offsetOf(const QByteArray &text, const QVector<QVariant> &path, bool key = false);

} // namespace json
} // namespace host
