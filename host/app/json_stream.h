#pragma once

// JSON written as it is made, byte for byte as QJsonDocument::toJson(Indented) lays out the same
// document: four spaces per level, objects' keys in QJsonObject's order (by UTF-16 code units),
// numbers and escapes as Qt writes them. Large outputs (a grid's rows, a report's frames) go out
// row by row through a ChunkWriter instead of as one tree.

#include "host/app/chunk_writer.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace host {

class JsonStream {
public:
    explicit JsonStream(ChunkWriter &out) : m_out(out) {}

    void beginObject();
    void endObject() { endContainer('}'); }
    void beginArray();
    void endArray() { endContainer(']'); }
    // An object's next key; keys must come in QJsonObject's order (JsonMembers sorts them).
    void key(const QString &key);
    // A key of plain ASCII (no quote, backslash or control character), written as it is.
    void key(QLatin1String plain);
    // A key made once by encodedKey() for the many objects that repeat it.
    void key(const QByteArray &encoded);
    static QByteArray encodedKey(const QString &key);
    void string(const QString &text);
    void integer(qint64 n);
    void number(double d);
    void boolean(bool b);
    void null();
    // Any value, small trees included (they are written the way the document would hold them).
    void value(const QJsonValue &value);
    // The line break that ends a document.
    void endDocument() { m_out.append('\n'); }

private:
    void beforeValue();
    void beforeKey();
    void endContainer(char close);
    void indent();
    void quoted(const QString &text);

    ChunkWriter &m_out;
    std::vector<int> m_counts; // members written so far, per open container
    bool m_afterKey = false;
};

// An object's members added in any order and written in QJsonObject's key order, each when its
// turn comes; a later member of the same key replaces the earlier, as QJsonObject::insert does.
class JsonMembers {
public:
    using Write = std::function<void(JsonStream &)>;
    void add(const QString &key, Write write) { m_members.emplace_back(key, std::move(write)); }
    void add(const QString &key, const QJsonValue &value);
    void write(JsonStream &out);

private:
    std::vector<std::pair<QString, Write>> m_members;
};

} // namespace host

namespace host {

// The document's bytes in memory, for callers that keep it (tests, small documents).
QByteArray jsonDocumentBytes(JsonMembers *document);

} // namespace host
