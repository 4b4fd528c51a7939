/*
 * Gives the benchmarks one parse and two serializations to compare with. The parse only reports
 * whether the text was accepted. One writer walks a model from databases through tables and fields
 * to records and emits each value by its field type; the other replays a document that was parsed
 * beforehand. Both indent by two spaces, collect the text in a memory buffer and return it as a
 * byte array ending in a newline.
 */
#pragma once

// JSON anchors the benchmarks time the project files against: rapidjson's SAX reader with a
// handler that does nothing, and rapidjson's writer producing the project writer's bytes from the
// same records.

#include "host/util/rapidjson_config.h"
#include "host/engine/internal/tdx_data.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <QByteArray>

#include <cmath>
#include <cstring>

namespace bench {

// Whether rapidjson's SAX reader takes the text (validating its UTF-8).
inline bool rapidjsonSaxParse(const QByteArray &bytes)
{
    // The stream stops at the first NUL, which QByteArray supplies after its last byte. It does
    // not copy the text, so the bytes must outlive the parse.
    rapidjson::StringStream stream(bytes.constData());
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::Reader reader;
    // Without this flag rapidjson does not check the encoding while it reads.
    return !reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, handler).IsError();
}

using Pretty = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

inline void text(Pretty &w, QStringView s)
{
    // Converts UTF-16 to UTF-8 for each string, a cost that is part of what rapidjsonSave
    // measures. The explicit length keeps embedded NULs from cutting the string short.
    const QByteArray utf8 = s.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

// The anchor: the same document through rapidjson's writer, from the same records.
inline QByteArray rapidjsonSave(const TDXModel &model)
{
    // Indexed by the numeric value of a field's type, so the order must match the enumerators of
    // host::FieldType.
    static const char *const types[] = {"integer", "float", "string", "boolean", "table"};
    const host::ModelData *data = host::HandleAccess::data(model).get();
    rapidjson::StringBuffer buffer;
    Pretty w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("format");
    w.String("TDX");
    w.Key("version");
    w.Int(1);
    w.Key("databases");
    w.StartArray();
    for (const auto &db : data->databases) {
        w.StartObject();
        w.Key("name");
        text(w, db->name);
        w.Key("tables");
        w.StartArray();
        for (const auto &table : db->tables) {
            w.StartObject();
            w.Key("name");
            text(w, table->name);
            w.Key("nameSpace");
            text(w, table->nameSpace);
            w.Key("fields");
            w.StartArray();
            for (const host::FieldDef &def : table->fields) {
                w.StartObject();
                w.Key("name");
                text(w, def.name);
                w.Key("type");
                w.String(types[int(def.type)]);
                if (def.kind == host::fkSystem) {
                    w.Key("kind");
                    w.String("system");
                }
                if (!def.linkTable.isEmpty()) {
                    w.Key("link");
                    text(w, def.linkTable);
                }
                w.EndObject();
            }
            w.EndArray();
            w.Key("records");
            w.StartArray();
            for (const host::RecordData *record : table->order) {
                w.StartObject();
                w.Key("id");
                w.Int(record->id);
                w.Key("values");
                w.StartObject();
                for (int f = 0; f < record->width; ++f) {
                    // The key field is skipped because the id is already written above, and fields
                    // the record does not hold are left out. A record with no other values gets an
                    // empty "values" object.
                    if (f == table->keyField || !record->holds(f))
                        continue;
                    const quint64 bits = *record->valueSlot(f);
                    text(w, table->fields.at(f).name);
                    switch (table->fields.at(f).type) {
                    case host::FieldType::Integer:
                        w.Int(int(qint64(bits)));
                        break;
                    case host::FieldType::Float: {
                        double d = 0;
                        // The slot holds the raw bits of the double; copying them avoids reading
                        // an integer through a pointer of another type.
                        std::memcpy(&d, &bits, sizeof(d));
                        // Whole numbers below 1e15 are written without a fraction: 1000.0 becomes
                        // 1000, where Double would write 1000.0. 0.5 goes to Double, and so does
                        // 1e15 itself.
                        if (d == std::trunc(d) && std::fabs(d) < 1e15)
                            w.Int64(int64_t(d));
                        else
                            w.Double(d);
                        break;
                    }
                    case host::FieldType::Boolean:
                        w.Bool(bits != 0);
                        break;
                    default:
                        text(w, record->textView(f));
                    }
                }
                w.EndObject();
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    QByteArray out(buffer.GetString(), int(buffer.GetSize()));
    out += '\n';
    return out;
}

// The strongest writer anchor: rapidjson's own pretty writer over its own document, parsed once
// beforehand, so the timing holds nothing but serialization (no text conversion per record).
struct RapidjsonDocument {
    explicit RapidjsonDocument(const QByteArray &json)
    {
        // The document keeps its own copy of the strings, so the JSON bytes may be released after
        // construction.
        document.Parse(json.constData(), size_t(json.size()));
    }
    QByteArray write() const
    {
        // Each call starts with a fresh buffer and leaves the document unchanged, so write can be
        // repeated in a timed loop.
        rapidjson::StringBuffer buffer;
        Pretty w(buffer);
        w.SetIndent(' ', 2);
        document.Accept(w);
        QByteArray out(buffer.GetString(), int(buffer.GetSize()));
        out += '\n';
        return out;
    }
    rapidjson::Document document;
};

} // namespace bench
