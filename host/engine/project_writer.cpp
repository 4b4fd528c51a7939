// The project-file writer. One canonical form: keys in a fixed order, two-space indentation,
// every member and element on its own line, numbers in their shortest exact text. Key texts are
// encoded once per table schema and numbers formatted straight into the output buffer.

#include "host/engine/internal/number_text.h"
#include "host/engine/internal/project_codec.h"
#include "host/engine/save_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace host {
namespace engine {

// The switch has no default, so a compiler that checks enum switches can point out a type added
// later. A value outside the enum falls through to a null QString.
QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::String:
        return QStringLiteral("string");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Table:
        return QStringLiteral("table");
    }
    return QString();
}

// Takes a plain int, and whatever is neither system nor audit reads as "data". fields() writes no
// kind for fkData, so from there the default is reached only by a value that is none of the three.
QString fieldKindName(int kind)
{
    switch (kind) {
    case fkSystem:
        return QStringLiteral("system");
    case fkAudit:
        return QStringLiteral("audit");
    default:
        return QStringLiteral("data");
    }
}

namespace {

// What a streamed save hands the file at a time: large enough that the calls cost nothing
// beside the copying, small enough to stay in the cache between being filled and written.
constexpr int kStreamPiece = 1 << 18;

// Whether four UTF-16 units are printable ASCII that needs no escape, tested at once: no unit
// of 0x80 or more, none below 0x20, no quote and no backslash.
inline bool plainAscii(const ushort *units)
{
    constexpr quint64 kLanes = 0x0001000100010001ULL;
    constexpr quint64 kHigh = kLanes * 0x8000;
    quint64 w;
    std::memcpy(&w, units, sizeof w);
    const auto anyZero = [](quint64 v) { return (v - kLanes) & ~v & kHigh; };
    // With every unit below 0x80, subtracting 0x20 borrows exactly in the units below it.
    return !((w & (kLanes * 0xFF80)) | ((w - kLanes * 0x20) & kHigh) | anyZero(w ^ (kLanes * '"')) |
             anyZero(w ^ (kLanes * '\\')));
}

// A text the writer puts often, kept with room behind it, so that a short one is copied in
// one move of a fixed size.
class Snippet {
public:
    static constexpr size_t kShort = 64;

    explicit Snippet(const QByteArray &text) : m_size(size_t(text.size()))
    {
        m_bytes.resize(m_size + kShort);
        std::memcpy(m_bytes.data(), text.constData(), m_size);
    }
    const char *data() const { return m_bytes.data(); }
    size_t size() const { return m_size; }
    QByteArray text() const { return QByteArray(data(), int(m_size)); }

private:
    size_t m_size;
    std::string m_bytes;
};

// A byte buffer written through raw pointers. Without a stream it grows by doubling and holds
// the whole document; with one it is handed to the stream whenever it is full, so it stays
// the size of one piece (and in the cache) however large the document.
class Out {
public:
    explicit Out(int capacity = 1 << 16, SaveStream *stream = nullptr) : m_stream(stream)
    {
        m_data.resize(capacity);
    }

    void reserve(size_t extra)
    {
        if (m_size + extra > size_t(m_data.size()))
            makeRoom(extra);
    }
    // Everything put so far into the stream.
    void flush()
    {
        if (m_size > 0 && !m_stream->write(m_data.constData(), qint64(m_size)))
            m_failed = true;
        m_size = 0;
    }
    // A write into the stream failed: nothing more need be made.
    bool failed() const { return m_failed; }
    char *cursor() { return m_data.data() + m_size; }
    void advance(size_t n) { m_size += n; }

    void put(char c)
    {
        reserve(1);
        m_data.data()[m_size++] = c;
    }
    void put(const char *s, size_t n)
    {
        reserve(n);
        std::memcpy(cursor(), s, n);
        m_size += n;
    }
    void put(const QByteArray &bytes) { put(bytes.constData(), size_t(bytes.size())); }
    void put(const Snippet &snippet)
    {
        reserve(snippet.size() + Snippet::kShort);
        std::memcpy(cursor(), snippet.data(),
                    snippet.size() <= Snippet::kShort ? Snippet::kShort : snippet.size());
        m_size += snippet.size();
    }

    // A line break and the indentation of a depth.
    void newline(int depth)
    {
        // One byte for the break and two per level: depth 3 takes 7 bytes.
        reserve(size_t(1 + 2 * depth));
        char *p = cursor();
        *p++ = '\n';
        std::memset(p, ' ', size_t(2 * depth));
        m_size += size_t(1 + 2 * depth);
    }

    void integer(int value)
    {
        reserve(12);
        advance(size_t(std::to_chars(cursor(), cursor() + 12, value).ptr - cursor()));
    }
    void number(double value)
    {
        reserve(kNumberTextRoom);
        advance(size_t(numberText(cursor(), value) - cursor()));
    }

    void string(QStringView text)
    {
        // UTF-8 takes at most three bytes per UTF-16 unit, an escape six.
        const int n = int(text.size());
        reserve(size_t(n) * 6 + 2);
        char *p = cursor();
        *p++ = '"';
        const auto *u = reinterpret_cast<const ushort *>(text.data());
        for (int i = 0; i < n; ++i) {
            for (; i + 4 <= n && plainAscii(u + i); i += 4, p += 4) {
                p[0] = char(u[i]);
                p[1] = char(u[i + 1]);
                p[2] = char(u[i + 2]);
                p[3] = char(u[i + 3]);
            }
            if (i == n)
                break;
            const ushort c = u[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *p++ = char(c);
                    continue;
                }
                *p++ = '\\';
                switch (c) {
                case '"':
                    *p++ = '"';
                    break;
                case '\\':
                    *p++ = '\\';
                    break;
                case '\b':
                    *p++ = 'b';
                    break;
                case '\f':
                    *p++ = 'f';
                    break;
                case '\n':
                    *p++ = 'n';
                    break;
                case '\r':
                    *p++ = 'r';
                    break;
                case '\t':
                    *p++ = 't';
                    break;
                default:
                    static const char hex[] = "0123456789ABCDEF";
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[c >> 4];
                    *p++ = hex[c & 15];
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                const uint cp = QChar::surrogateToUcs4(c, u[++i]);
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            } else {
                // A lone surrogate cannot be written as UTF-8: U+FFFD, as QString::toUtf8 does.
                const uint cp = QChar::isSurrogate(c) ? 0xFFFDu : c;
                *p++ = char(0xE0 | (cp >> 12));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            }
        }
        *p++ = '"';
        m_size = size_t(p - m_data.data());
    }

    // Cuts the filler off and hands the buffer over without a copy. It must be the last call:
    // m_size keeps its old value while the array has been moved away.
    QByteArray take()
    {
        m_data.truncate(int(m_size));
        return std::move(m_data);
    }

private:
    void makeRoom(size_t extra)
    {
        if (m_stream) {
            flush();
            if (extra <= size_t(m_data.size()))
                return;
        }
        m_data.resize(int(std::max(size_t(m_data.size()) * 2, m_size + extra)));
    }

    QByteArray m_data;
    size_t m_size = 0;
    SaveStream *m_stream;
    bool m_failed = false;
};

// Field names come from the project, so they go through string() and are escaped like any other
// text.
QByteArray keyText(const QString &name)
{
    Out out(64);
    out.string(name);
    out.put(": ", 2);
    return out.take();
}

QByteArray indent(int depth)
{
    return '\n' + QByteArray(2 * depth, ' ');
}

// The texts around the records of one table schema, at the depth its records are written at,
// made once; a table field's sub-tables share the texts of their schema.
struct Keys {
    enum Map { Values, Expressions, Tables };

    int depth;
    Snippet firstOpen, open, close, listClose; // of a record, and of the list of records
    Snippet mapOpen[3], mapClose;
    std::vector<Snippet> line; // of each field in a map: `\n    "Name": `
    std::vector<std::unique_ptr<Keys>> sub;

    Keys(const QVector<FieldDef> &fields, int depth)
        : depth(depth), firstOpen(indent(depth) + '{' + indent(depth + 1) + "\"id\": "),
          open(',' + firstOpen.text()), close(indent(depth) + '}'),
          listClose(indent(depth - 1) + ']'),
          mapOpen{Snippet(',' + indent(depth + 1) + "\"values\": {"),
                  Snippet(',' + indent(depth + 1) + "\"expressions\": {"),
                  Snippet(',' + indent(depth + 1) + "\"tables\": {")},
          mapClose(indent(depth + 1) + '}'), sub(size_t(fields.size()))
    {
        line.reserve(size_t(fields.size()));
        for (const FieldDef &def : fields)
            line.emplace_back(indent(depth + 2) + keyText(def.name));
    }
    // A sub-table's records sit inside the tables map of a record.
    Keys *subKeys(int f, const TableData *subTable)
    {
        auto &slot = sub[size_t(f)];
        if (!slot)
            slot = std::make_unique<Keys>(subTable->fields, depth + 3);
        return slot.get();
    }
};

class Writer {
public:
    Writer() = default;
    explicit Writer(SaveStream *stream) : out(kStreamPiece, stream) {}

    Out out;

    // A null model still gives a complete document, with an empty database list.
    void model(const ModelData *model)
    {
        out.put('{');
        member(1, "\"format\": \"TDX\",");
        member(1, "\"version\": 1,");
        member(1, "\"databases\": [");
        bool first = true;
        if (model) {
            for (const auto &db : model->databases) {
                separate(&first, 2);
                database(db.get(), 2);
            }
        }
        closeList(']', !first, 1);
        out.newline(0);
        out.put('}');
        out.put('\n');
    }

private:
    void member(int depth, const char *text)
    {
        out.newline(depth);
        out.put(text, std::strlen(text));
    }
    // The name is copied without escaping, so it may only be a fixed text that needs none; project
    // names go through keyText() or string().
    void key(int depth, const char *name)
    {
        out.newline(depth);
        out.put('"');
        out.put(name, std::strlen(name));
        out.put("\": ", 3);
    }
    // The comma goes before an element rather than after it, so the last one needs no special
    // case.
    void separate(bool *first, int depth)
    {
        if (!*first)
            out.put(',');
        *first = false;
        out.newline(depth);
    }
    // An empty list closes on the line that opened it, as []; otherwise the bracket gets its own
    // line.
    void closeList(char bracket, bool any, int depth)
    {
        if (any)
            out.newline(depth);
        out.put(bracket);
    }

    void database(const DatabaseData *db, int depth)
    {
        out.put('{');
        key(depth + 1, "name");
        out.string(db->name);
        out.put(',');
        key(depth + 1, "tables");
        out.put('[');
        bool first = true;
        for (const auto &table : db->tables) {
            separate(&first, depth + 2);
            this->table(table.get(), depth + 2);
        }
        closeList(']', !first, depth + 1);
        out.newline(depth);
        out.put('}');
    }

    void table(const TableData *table, int depth)
    {
        out.put('{');
        key(depth + 1, "name");
        out.string(table->name);
        out.put(',');
        if (!table->nameSpace.isEmpty()) {
            key(depth + 1, "nameSpace");
            out.string(table->nameSpace);
            out.put(',');
        }
        key(depth + 1, "fields");
        fields(table->fields, depth + 1);
        out.put(',');
        key(depth + 1, "records");
        Keys keys(table->fields, depth + 2);
        records(table, &keys);
        out.newline(depth);
        out.put('}');
    }

    // Table fields nest at most kMaxTableFieldDepth deep (the reader refuses more).
    void fields(const QVector<FieldDef> &fields, int depth)
    {
        out.put('[');
        bool first = true;
        for (const FieldDef &def : fields) {
            separate(&first, depth + 1);
            out.put('{');
            key(depth + 2, "name");
            out.string(def.name);
            out.put(',');
            key(depth + 2, "type");
            out.string(fieldTypeName(def.type));
            // Members at their default (data kind, no link, no permil) are left out. Each one
            // written puts its comma first, because name and type always precede it.
            if (def.kind != fkData) {
                out.put(',');
                key(depth + 2, "kind");
                out.string(fieldKindName(def.kind));
            }
            if (!def.linkTable.isEmpty()) {
                out.put(',');
                key(depth + 2, "link");
                out.string(def.linkTable);
            }
            if (def.permil) {
                out.put(',');
                key(depth + 2, "permil");
                out.put("true", 4);
            }
            if (def.type == FieldType::Table) {
                out.put(',');
                key(depth + 2, "fields");
                this->fields(def.subFields, depth + 2);
            }
            out.newline(depth + 1);
            out.put('}');
        }
        closeList(']', !first, depth);
    }

    // The order of the tests matters: the slot is read as a double only once the record is known
    // to hold the field. Table fields get their own map in record(), and NaN or infinity has no
    // JSON form, so such a value is omitted.
    static bool written(const FieldDef &def, const RecordData *record, int field)
    {
        if (!record->holds(field) || def.type == FieldType::Table)
            return false;
        return def.type != FieldType::Float || std::isfinite(realAt(record, field));
    }

    // The slot holds the bits of the double; memcpy reads them without breaking the aliasing
    // rules.
    static double realAt(const RecordData *record, int field)
    {
        double d = 0;
        std::memcpy(&d, record->valueSlot(field), sizeof(d));
        return d;
    }

    // Sub-table records nest only as deep as table fields do.
    void records(const TableData *table, Keys *keys)
    {
        out.put('[');
        bool first = true;
        for (const RecordData *record : table->order) {
            if (out.failed())
                return;
            this->record(record, keys, first);
            first = false;
        }
        if (first)
            out.put(']');
        else
            out.put(keys->listClose);
    }

    void record(const RecordData *record, Keys *keys, bool first)
    {
        const TableData *table = record->table;
        const QVector<FieldDef> &defs = table->fields;
        out.put(first ? keys->firstOpen : keys->open);
        out.integer(record->id);

        bool open = false;
        const int values = std::min(record->width, defs.size());
        for (int f = 0; f < values; ++f) {
            const FieldDef &def = defs.at(f);
            if (f == table->keyField || !written(def, record, f))
                continue;
            entry(&open, keys, Keys::Values, f);
            switch (def.type) {
            case FieldType::Integer:
                out.integer(int(qint64(*record->valueSlot(f))));
                break;
            case FieldType::Float:
                out.number(realAt(record, f));
                break;
            case FieldType::Boolean:
                if (*record->valueSlot(f))
                    out.put("true", 4);
                else
                    out.put("false", 5);
                break;
            default:
                out.string(record->textView(f));
                break;
            }
        }
        endMap(open, keys);

        open = false;
        const QVector<QString> none;
        const QVector<QString> &texts = record->extras ? record->extras->expressions : none;
        const int expressions = std::min(texts.size(), defs.size());
        for (int f = 0; f < expressions; ++f) {
            const QString &text = texts.at(f);
            if (text.isEmpty())
                continue;
            entry(&open, keys, Keys::Expressions, f);
            out.string(text);
        }
        endMap(open, keys);

        open = false;
        for (int f = 0; f < defs.size(); ++f) {
            if (defs.at(f).type != FieldType::Table)
                continue;
            const TableData *sub = existingSubTable(record, f);
            if (!sub || sub->order.isEmpty())
                continue;
            entry(&open, keys, Keys::Tables, f);
            records(sub, keys->subKeys(f, sub));
        }
        endMap(open, keys);

        out.put(keys->close);
    }

    // The first entry of a map opens it; later ones are separated by commas.
    void entry(bool *open, const Keys *keys, Keys::Map map, int f)
    {
        if (*open) {
            out.put(',');
        } else {
            out.put(keys->mapOpen[map]);
            *open = true;
        }
        out.put(keys->line[size_t(f)]);
    }
    void endMap(bool open, const Keys *keys)
    {
        if (open)
            out.put(keys->mapClose);
    }
};

} // namespace

// The writer serves a single call, because take() empties its buffer.
QByteArray writeProjectJson(const ModelData *model)
{
    Writer writer;
    writer.model(model);
    return writer.out.take();
}

void writeProjectJson(const ModelData *model, SaveStream &stream)
{
    Writer writer(&stream);
    writer.model(model);
    writer.out.flush();
}

} // namespace engine
} // namespace host
