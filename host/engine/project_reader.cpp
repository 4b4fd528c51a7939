// The project-file reader: one pass over the bytes through a SAX parser, building the model's
// records as their values arrive; plain records are taken ahead of the parser by the shortcut
// in plain_records.cpp. A file is read in pieces (document_stream.h). Places of faults are
// worked out only once a fault is found, from the open containers and the byte offset, in the
// whole document (a file is read again for them).

#include "host/engine/internal/document_stream.h"
#include "host/engine/internal/json_number.h"
#include "host/util/json_scan.h"
#include "host/util/json_text.h"
#include "host/engine/internal/plain_records.h"
#include "host/engine/internal/project_codec.h"
#include "host/util/rapidjson_config.h"
#include "host/engine/internal/record_id_set.h"
#include "host/engine/internal/record_schema.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace host {
namespace engine {

namespace {

namespace rj = rapidjson;

// rapidjson's recursive parser (its default); open() refuses nesting beyond kMaxDepth before
// the parser descends, so the recursion stays shallow whatever the file holds. Numbers arrive
// as their text, which decides whether an integer is whole (json::numberAsInt).
constexpr unsigned kParseFlags = rj::kParseNumbersAsStringsFlag | rj::kParseStopWhenDoneFlag;
// Far deeper than any project file nests (a level or two per sub-table, and table fields stop
// at kMaxTableFieldDepth), and shallow enough for the recursion's stack.
constexpr int kMaxDepth = 256;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The length is stated apart from the literal, because sizeof would also count its terminating
// zero and give 4.
constexpr qint64 kByteOrderMarkSize = 3;
// The fault once the file could not be read; its caller reports the input's own failure.
constexpr char kUnreadable[] = "the file could not be read";

// Goes through the names that fieldTypeName gives, so the accepted spellings have one source, and
// the comparison is case-sensitive. *type is written only on a match.
bool typeNamed(const char *s, size_t n, FieldType *type)
{
    for (FieldType t : {FieldType::Integer, FieldType::Float, FieldType::String, FieldType::Boolean,
                        FieldType::Table}) {
        if (fieldTypeName(t) == QLatin1String(s, int(n))) {
            *type = t;
            return true;
        }
    }
    return false;
}

// The same search as typeNamed, over the field kinds. An empty "kind" gets this far, since text()
// does not require content for it, and is accepted only if a kind bears an empty name.
bool kindNamed(const char *s, size_t n, int *kind)
{
    for (int k : {fkSystem, fkData, fkAudit}) {
        if (fieldKindName(k) == QLatin1String(s, int(n))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// What the parser delivered, as the handlers see it. Object and Array come from open(), the others
// from scalar(), so one set of member handlers serves both.
enum class Kind : unsigned char { Null, Bool, Number, String, Object, Array };

// The names carry their article because they are placed straight behind "found " in messages.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Bool:
        return QStringLiteral("a boolean");
    case Kind::Number:
        return QStringLiteral("a number");
    case Kind::String:
        return QStringLiteral("a text");
    case Kind::Array:
        return QStringLiteral("an array");
    case Kind::Object:
        return QStringLiteral("an object");
    }
    return QString();
}

QString quoted(const char *s, size_t n)
{
    return QLatin1Char('"') + json::decodeUtf8(s, int(n)) + QLatin1Char('"');
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The kind of an open container, which decides who gets the next key or value. Databases, Tables,
// Fields and Records are arrays of objects; Values, Expressions and SubTables are objects keyed by
// field names; the others are objects with a fixed set of keys.
enum class Ctx : unsigned char {
    Top,
    Databases,
    Database,
    Tables,
    Table,
    Fields,
    Field,
    Records,
    Record,
    Values,
    Expressions,
    SubTables
};

// What the next value stands for, once its key is read.
enum class Member : unsigned char {
    None,
    Format,
    Version,
    Databases,
    Name,
    Tables,
    NameSpace,
    Fields,
    Records,
    Type,
    Kind,
    Link,
    Permil,
    Id,
    Values,
    Expressions,
    // Any key of a value map. Which field it names is kept in m_field.
    Field
};

// A key is matched byte for byte, so its case matters.
struct KeySpec {
    const char *name;
    Member member;
};

constexpr KeySpec kTopKeys[] = {
    {"format", Member::Format}, {"version", Member::Version}, {"databases", Member::Databases}};
constexpr KeySpec kDatabaseKeys[] = {{"name", Member::Name}, {"tables", Member::Tables}};
constexpr KeySpec kTableKeys[] = {{"name", Member::Name},
                                  {"nameSpace", Member::NameSpace},
                                  {"fields", Member::Fields},
                                  {"records", Member::Records}};
constexpr KeySpec kFieldKeys[] = {{"name", Member::Name},     {"type", Member::Type},
                                  {"kind", Member::Kind},     {"link", Member::Link},
                                  {"permil", Member::Permil}, {"fields", Member::Fields}};
constexpr KeySpec kRecordKeys[] = {{"id", Member::Id},
                                   {"values", Member::Values},
                                   {"expressions", Member::Expressions},
                                   {"tables", Member::Tables}};

// An object's keys met so far are a bit each in Frame::seen, by their place in the object's key
// array; the bit of a member is found from the array, so the arrays may be reordered freely.
template <size_t N> constexpr uint32_t seenBit(const KeySpec (&keys)[N], Member member)
{
    // Frame::seen is a uint32_t, and a shift by 32 or more would be undefined.
    static_assert(N <= 32, "a bit per key of an object");
    for (size_t i = 0; i < N; ++i) {
        if (keys[i].member == member)
            return uint32_t(1) << i;
    }
    // Zero stands for a member that is not in the array. Testing seen against it would never
    // succeed, which is why the static_assert below refuses it at compile time.
    return 0;
}

// With the arrays as they stand the bits are 1 for the format, 2 for the version, 4 for the
// databases, and 4 again for a table's fields, which are counted in their own array.
constexpr uint32_t kFormatSeen = seenBit(kTopKeys, Member::Format);
constexpr uint32_t kVersionSeen = seenBit(kTopKeys, Member::Version);
constexpr uint32_t kDatabasesSeen = seenBit(kTopKeys, Member::Databases);
constexpr uint32_t kTableFieldsSeen = seenBit(kTableKeys, Member::Fields);
static_assert(kFormatSeen != 0 && kVersionSeen != 0 && kDatabasesSeen != 0 && kTableFieldsSeen != 0,
              "each member checked is in its key array");

// An array left for later because what it needs (a name, the fields) may still come.
struct Range {
    // Byte offset of the opening bracket in the whole document, where replay() starts to read
    // again.
    size_t begin = 0;
    // Offset just behind the closing bracket. Zero means that nothing was put off; a real range
    // cannot end there, since its brackets alone take two bytes.
    size_t end = 0;
};

// One container being read, the innermost at the back of m_frames. Containers inside an array left
// for later get no frame until they are replayed. Which members are in use depends on ctx; the
// rest keep their defaults.
struct Frame {
    Ctx ctx = Ctx::Top;
    size_t start = 0;  // offset of the opening bracket
    int count = 0;     // elements so far (arrays)
    uint32_t seen = 0; // keys met (seenBit)
    uint32_t map = 0;  // value maps: their serial (RecordSchema::beginMap)
    TableData *table = nullptr;
    RecordSchema *schema = nullptr;
    RecordData *record = nullptr;
    // Stays -1 for the records of a table that belongs to a database. schemaOf() and
    // placeOfFrames() tell the two sorts of records array apart by it.
    int field = -1;   // sub-table records: the table field they belong to
    // Starts at -1, so lastKey + 1 is a valid index into RecordSchema::next even before the first
    // key.
    int lastKey = -1; // value maps: the field the previous key named
    bool idKnown = false;
    bool hasKeyValue = false; // a record's key field given in "values"
    int keyValue = 0;
    size_t keyValueTell = 0; // the stream's place at the value, for the place of a fault
    // Slot 0 holds the databases of the top level, the tables of a database or the fields of a
    // table. Slot 1 is used by tables alone, for their records.
    Range later[2];
};

// A field definition while its members arrive, in whatever order the file has them. The flags
// record what was given, which the values in def cannot tell, and endField() checks them once the
// object is complete.
struct FieldBuild {
    FieldDef def;
    bool named = false;
    bool typed = false;
    bool hasFields = false;
};

// A link to be looked up after its field is closed. The place is kept as text because the frames
// it is made from are gone by the time of the check.
struct LinkCheck {
    QString table;
    QString place;
    size_t at;
};

// The handler of the SAX parser. Each event goes to a method chosen by the innermost frame: a key
// leaves its meaning in m_member (and m_field), and the value that follows uses it up. A method
// returns false to stop the parser, with the reason in error. Members that come before something
// they depend on are skipped, with their byte range noted, and parsed again when the enclosing
// object closes. One Reader reads one document, since its state is not reset.
class Reader {
public:
    Reader(const DocumentBytes &bytes, bool plainRecords)
        : m_bytes(bytes), m_plainRecords(plainRecords)
    {
    }

    // Empty as long as no fault was found. read() and replay() go by this, because the parser
    // itself knows only that a handler stopped it.
    QString error;
    // The tables whose id maps are yet to be built: not while the document's bytes are held,
    // so the two never take memory at once (indexAll builds them).
    std::vector<TableData *> unindexed;

    std::shared_ptr<ModelData> read()
    {
        PieceBuffer buffer(m_bytes);
        PieceStream stream(buffer, 0);
        m_stream = &stream;
        stream.skipSpace();
        // A document of nothing but white space counts as empty too.
        if (stream.atEnd()) {
            error = QStringLiteral("the file is empty");
            return nullptr;
        }
        // A byte order mark may open the file (editors add one); it is not part of the
        // document, and places still count from the file's first byte.
        if (stream.Tell() == 0 && m_bytes.startsWith(kByteOrderMark, kByteOrderMarkSize))
            stream = PieceStream(buffer, kByteOrderMarkSize);
        rj::Reader reader;
        const rj::ParseResult result = reader.Parse<kParseFlags>(stream, *this);
        // This test comes before IsError(): a handler that returns false also makes the parse an
        // error, but one that says only that it was terminated, and the real reason is in error.
        if (!error.isEmpty())
            return nullptr;
        if (result.IsError()) {
            error = unreadable()
                        ? QString::fromLatin1(kUnreadable)
                        : json::syntaxFault(text(), result.Code(), qint64(result.Offset()));
            return nullptr;
        }
        // With kParseStopWhenDoneFlag the parser halts right behind the root object, so whatever
        // follows has to be looked at here. White space may follow; in "{...} x" the x is a fault.
        stream.skipSpace();
        if (!stream.atEnd()) {
            error = json::syntaxFault(text(), rj::kParseErrorDocumentRootNotSingular,
                                      qint64(stream.Tell()));
            return nullptr;
        }
        // m_model is a member, so it would be copied, not moved, without std::move.
        return std::move(m_model);
    }

    // ---- SAX events ----------------------------------------------------------------------

    bool Null() { return scalar(Kind::Null, nullptr, 0, false); }
    bool Bool(bool b) { return scalar(Kind::Bool, nullptr, 0, b); }
    bool RawNumber(const char *s, rj::SizeType n, bool)
    {
        return scalar(Kind::Number, s, n, false);
    }
    bool String(const char *s, rj::SizeType n, bool)
    {
        // The parser's own check of the encoding is byte by byte; this one runs eight ASCII
        // bytes at a time and also finds lone surrogates that escapes produce.
        if (m_skipDepth == 0 && json::invalidUtf8At(s, n) != n)
            return badString(currentPlace());
        return scalar(Kind::String, s, n, false);
    }
    // Numbers arrive as text (RawNumber); these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }

    bool StartObject() { return open(Kind::Object); }
    bool StartArray() { return open(Kind::Array); }
    // The parser's own counts are ignored, here and for arrays: it does not see the records taken
    // by the shortcut, whereas Frame::count includes them.
    bool EndObject(rj::SizeType) { return close(); }
    bool EndArray(rj::SizeType) { return close(); }
    bool Key(const char *s, rj::SizeType n, bool);

private:
    // ---- Places --------------------------------------------------------------------------

    // The stream's place: while a text or a number is handed over, where it began (the
    // parser reads a copy of the stream), else just behind what was read.
    size_t tell() const { return m_stream->Tell(); }
    // The whole document, for places of faults only.
    const QByteArray &text() const { return m_bytes.whole(); }

    // Turns the stream's place during an event into the offset where the value begins. A bracket
    // has just been read, so it is one back: for a '[' at offset 40 the stream stands at 41. Texts
    // and other scalars are located in the document's bytes.
    size_t valueStart(Kind kind, size_t at) const
    {
        if (kind == Kind::Object || kind == Kind::Array)
            return at - 1;
        if (kind == Kind::String)
            return stringAt(at);
        return unreadable() ? at : json::scalarAt(text(), at);
    }
    // Once the file could not be read its failure is the fault: no place is worked out (the
    // bytes are not read again).
    bool unreadable() const { return m_bytes.failed(); }
    size_t stringAt(size_t at) const { return unreadable() ? at : json::stringAt(text(), at); }
    size_t valueStart(Kind kind) const { return valueStart(kind, tell()); }

    // Joins a piece for each open container. Frames with Databases at count 1, Tables at count 3
    // and Records at count 6 give "databases[0].tables[2].records[5]"; the index is count - 1
    // because element() counts an element before it looks at it.
    QString placeOfFrames(size_t frames) const
    {
        QString out;
        for (size_t i = 0; i < frames; ++i) {
            const Frame &f = m_frames[i];
            const QString index =
                QLatin1Char('[') + QString::number(f.count - 1) + QLatin1Char(']');
            switch (f.ctx) {
            case Ctx::Databases:
                out += QStringLiteral("databases") + index;
                break;
            case Ctx::Tables:
                out += QStringLiteral(".tables") + index;
                break;
            case Ctx::Fields:
                out += QStringLiteral(".fields") + index;
                break;
            case Ctx::Records:
                // For sub-table records the SubTables frame has already written ".tables" and the
                // field's name, so only the index is missing, as in ".tables.Items[1]".
                out += (f.field >= 0 ? QString() : QStringLiteral(".records")) + index;
                break;
            case Ctx::Values:
                out += QStringLiteral(".values");
                break;
            case Ctx::Expressions:
                out += QStringLiteral(".expressions");
                break;
            case Ctx::SubTables:
                out += QStringLiteral(".tables");
                // The table field's name is known from the records frame above this one. If the
                // map itself is innermost there is no such frame, and currentPlace() adds the key.
                if (i + 1 < frames) {
                    const Frame &records = m_frames[i + 1];
                    out +=
                        QLatin1Char('.') + m_frames[i].record->table->fields.at(records.field).name;
                }
                break;
            default:
                break;
            }
        }
        return out;
    }

    // The place of the innermost open container; `.values` and the like name the member.
    QString currentPlace() const
    {
        // Inside a value map the last key is added, as the file spells it: from the schema if it
        // named a field, else from m_key. This relies on fieldKey() setting m_field, or m_key with
        // m_field at -1, before it reports a fault.
        QString out = placeOfFrames(m_frames.size());
        if (!m_frames.empty()) {
            const Ctx ctx = m_frames.back().ctx;
            if (ctx == Ctx::Values || ctx == Ctx::Expressions || ctx == Ctx::SubTables)
                out += QLatin1Char('.') +
                       (m_field >= 0
                            ? json::decodeUtf8(m_frames.back().schema->spelling[size_t(m_field)])
                            : json::decodeUtf8(m_key.data(), m_key.size()));
        }
        return out.isEmpty() ? QStringLiteral("top level") : out;
    }

    // The place without the last key, for faults that concern the object or name the member in
    // their message.
    QString objectPlace() const
    {
        const QString out = placeOfFrames(m_frames.size());
        return out.isEmpty() ? QStringLiteral("top level") : out;
    }

    // Returns false in every case, so that a handler can report and stop the parser in one
    // statement. After a read failure the given place and message are dropped for kUnreadable, as
    // working out the line would need the bytes again.
    bool fail(const QString &place, size_t at, const QString &message)
    {
        if (unreadable()) {
            error = QString::fromLatin1(kUnreadable);
            return false;
        }
        error = place + QStringLiteral(": ") + message + QStringLiteral(" (") +
                json::lineColumn(text(), qint64(at)) + QLatin1Char(')');
        return false;
    }

    // For a text or key with invalid UTF-8. json::badString gives both the wording and, through
    // at, the offset of the fault within the document.
    bool badString(const QString &place)
    {
        size_t at = 0;
        if (unreadable())
            return fail(place, at, QString());
        const QString what = json::badString(text(), stringAt(tell()), &at);
        return fail(place, at, what);
    }

    // Makes messages such as: "tables" must be an array, found a text.
    bool wrongKind(const char *key, Kind found, const QString &expected)
    {
        return fail(objectPlace(), valueStart(found),
                    QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\" must be ") +
                        expected + QStringLiteral(", found ") + kindName(found));
    }

    // ---- Dispatch ------------------------------------------------------------------------

    bool scalar(Kind kind, const char *s, size_t n, bool b);
    bool open(Kind kind);
    bool close();
    bool element(Kind kind);
    bool member(Kind kind, const char *s, size_t n, bool b);
    bool topMember(Member which, Kind kind, const char *s, size_t n);
    bool databaseMember(Member which, Kind kind, const char *s, size_t n);
    bool tableMember(Member which, Kind kind, const char *s, size_t n);
    bool fieldMember(Member which, Kind kind, const char *s, size_t n, bool b);
    bool recordMember(Member which, Kind kind, const char *s, size_t n);
    bool defer(Range *range);
    bool value(Kind kind, const char *s, size_t n, bool b);
    bool text(Kind kind, const char *s, size_t n, const char *key, bool required);
    bool structuralKey(const KeySpec *keys, size_t count, const char *s, size_t n);
    bool fieldKey(const char *s, size_t n);
    bool setId(Frame &record, Kind kind, const char *s, size_t n);
    bool endTable();
    bool endDatabase();
    bool linksFound(QVector<LinkCheck> &links, const DatabaseData *db);
    bool endField();
    bool endTop();
    bool replay(Range range, Member member);

    // Hands the records array at the top of the stack to the shortcut for plain records, as
    // it opens (the parser goes on before an element or the bracket) and after each record the
    // parser read (it goes on behind an element). The shortcut sees at least half a piece
    // ahead; a record that crosses the piece's end is left to the parser.
    void takePlainRecords(bool atOpen)
    {
        if (!m_plainRecords)
            return;
        Frame &list = m_frames.back();
        int taken = 0;
        // Done before at() and end() are asked for, so that the span between them holds the wanted
        // bytes.
        m_stream->keepAhead(m_bytes.pieceSize() / 2);
        m_stream->moveTo(m_plain.take(list.table, list.schema, &ids(), m_stream->at(),
                                      m_stream->end(), atOpen, &taken));
        // Keeps later places right: if 4 records were taken here, the next element the parser
        // meets raises the count to 5 and is reported as index 4.
        list.count += taken;
    }

    // Ids are unique per table: each open records array has its own set.
    RecordIdSet &ids()
    {
        // The set of the innermost open records array. While a sub-table is read the set of the
        // outer table lies beneath it untouched, and it is current again once close() lowers
        // m_idDepth.
        Q_ASSERT(m_idDepth > 0);
        return m_idSets[m_idDepth - 1];
    }
    void openIds()
    {
        if (m_idDepth == m_idSets.size())
            m_idSets.emplace_back();
        // A set used before still holds the ids of an array already closed. Without clearing it,
        // ids of another table would be reported as duplicates.
        m_idSets[m_idDepth++].clear();
    }

    // Call it right behind the opening bracket, since start is taken as one byte back. The vector
    // may move its frames when it grows, so a Frame reference obtained earlier must not be used
    // afterwards; callers copy what they need first or fetch m_frames.back() again.
    void push(Ctx ctx)
    {
        m_frames.emplace_back();
        m_frames.back().ctx = ctx;
        m_frames.back().start = tell() - 1;
    }

    // Needs the records frame on top of the stack with its table and field already set. A database
    // table's array gets a schema of its own. Sub-table arrays share the one in the owner's
    // schema, so a thousand records with the same table field make one schema for it, not a
    // thousand, and key spellings learned in one serve the next.
    RecordSchema *schemaOf(Frame &records)
    {
        if (records.field < 0) {
            m_schemas.push_back(std::make_unique<RecordSchema>(records.table));
            return m_schemas.back().get();
        }
        // The frame beneath the records is the SubTables map, which carries the schema of the
        // owning record.
        Frame &owner = m_frames[m_frames.size() - 2];
        auto &slot = owner.schema->sub[size_t(records.field)];
        if (!slot)
            slot = std::make_unique<RecordSchema>(records.table);
        return slot.get();
    }

    QString placeOfId(const TableData *table, int id) const;

    // Held by reference, so the bytes must outlive the Reader.
    const DocumentBytes &m_bytes;
    const bool m_plainRecords;
    // The stream of the parse now running. replay() points it at its own stream and puts the outer
    // one back.
    PieceStream *m_stream = nullptr;

    std::shared_ptr<ModelData> m_model;
    std::vector<Frame> m_frames;
    // Set by a key, or by replay() in place of one, and taken by member() with the next value.
    Member m_member = Member::None;
    std::string m_key; // a key of a value map that names no field, as written
    int m_field = -1;  // the field the last key of a value map names (as its spelling)

    // Counts containers inside skipped arrays as well, since the parser recurses into those just
    // the same.
    int m_depth = 0;     // open objects and arrays
    int m_skipDepth = 0; // inside an array left for later
    // Points into a frame of m_frames. That holds because no frame is pushed while an array is
    // skipped, so the vector cannot move.
    Range *m_skipInto = nullptr;

    // Null until the open database's name is read, as m_table is for the open table. The member
    // handlers take a null as the sign to put off what depends on it.
    DatabaseData *m_db = nullptr;
    TableData *m_table = nullptr;
    bool m_tableDone = false; // the open table's own members are all read
    // Kept apart from the table because the name space may be given before the name that creates
    // it.
    QString m_nameSpace;
    // A stack: the field being read is at the back, with the table fields that enclose it beneath.
    std::vector<FieldBuild> m_fieldBuilds;
    std::vector<QSet<QString>> m_fieldNames; // lower-case names per open field list
    QVector<LinkCheck> m_links;              // of the open database
    QVector<LinkCheck> m_modelLinks;         // into other databases, checked at the end

    // Owned through pointers, so the schemas that frames refer to stay where they are when the
    // vector grows.
    std::vector<std::unique_ptr<RecordSchema>> m_schemas;
    std::vector<RecordIdSet> m_idSets; // kept for reuse past m_idDepth
    size_t m_idDepth = 0;
    PlainRecords m_plain;
};

bool Reader::scalar(Kind kind, const char *s, size_t n, bool b)
{
    if (m_skipDepth > 0)
        return true;
    // Only a document whose root is a plain value comes here, such as a lone 5. During a replay
    // the enclosing frames are still open.
    if (m_frames.empty())
        return fail(QStringLiteral("top level"), valueStart(kind),
                    QStringLiteral("expected an object"));
    switch (m_frames.back().ctx) {
    case Ctx::Databases:
    case Ctx::Tables:
    case Ctx::Fields:
    case Ctx::Records:
        return element(kind);
    default:
        return member(kind, s, n, b);
    }
}

bool Reader::open(Kind kind)
{
    // Checked before the skipping below, so the limit holds in skipped arrays too. The 256th open
    // container is accepted and the 257th refused.
    if (++m_depth > kMaxDepth)
        return fail(currentPlace(), valueStart(kind),
                    QStringLiteral("nested deeper than ") + QString::number(kMaxDepth) +
                        QStringLiteral(" levels"));
    if (m_skipDepth > 0) {
        // Only the nesting is followed here, so that close() finds the bracket that ends the
        // skipped array. The contents are checked when they are replayed.
        ++m_skipDepth;
        return true;
    }
    if (m_frames.empty()) {
        if (kind != Kind::Object)
            return fail(QStringLiteral("top level"), valueStart(kind),
                        QStringLiteral("expected an object"));
        m_model = std::make_shared<ModelData>();
        push(Ctx::Top);
        return true;
    }
    switch (m_frames.back().ctx) {
    case Ctx::Databases:
    case Ctx::Tables:
    case Ctx::Fields:
    case Ctx::Records:
        return element(kind);
    default:
        return member(kind, nullptr, 0, false);
    }
}

// An element of one of the arrays: always an object.
bool Reader::element(Kind kind)
{
    Frame &list = m_frames.back();
    // Counted before the check, so that a fault names the element itself: a 7 as the first
    // database is reported at "databases[0]".
    ++list.count;
    if (kind != Kind::Object)
        return fail(objectPlace(), valueStart(kind),
                    QStringLiteral("expected an object, found ") + kindName(kind));
    switch (list.ctx) {
    case Ctx::Databases:
        // The previous database must not linger here, or tables given ahead of this one's name
        // would be added to it.
        m_db = nullptr;
        m_links.clear();
        push(Ctx::Database);
        return true;
    case Ctx::Tables:
        m_table = nullptr;
        m_tableDone = false;
        m_nameSpace.clear();
        push(Ctx::Table);
        return true;
    case Ctx::Fields:
        m_fieldBuilds.emplace_back();
        push(Ctx::Field);
        return true;
    default: {
        // Copied out before push(), which may leave the reference to the list dangling.
        TableData *table = list.table;
        RecordSchema *schema = list.schema;
        push(Ctx::Record);
        Frame &record = m_frames.back();
        record.table = table;
        record.schema = schema;
        // The id may come after the values, so the record starts with 0, which setId() does not
        // accept from a file. setId() gives it the real id and places it in the table.
        record.record = createRecord(table, 0);
        return true;
    }
    }
}

bool Reader::member(Kind kind, const char *s, size_t n, bool b)
{
    // Taken and reset before the dispatch, so that a member serves for one value only.
    const Member which = m_member;
    m_member = Member::None;
    switch (m_frames.back().ctx) {
    case Ctx::Top:
        return topMember(which, kind, s, n);
    case Ctx::Database:
        return databaseMember(which, kind, s, n);
    case Ctx::Table:
        return tableMember(which, kind, s, n);
    case Ctx::Field:
        return fieldMember(which, kind, s, n, b);
    case Ctx::Record:
        return recordMember(which, kind, s, n);
    default:
        return value(kind, s, n, b);
    }
}

bool Reader::Key(const char *s, rj::SizeType n, bool)
{
    // Keys within an array left for later are neither matched nor checked for duplicates until the
    // replay.
    if (m_skipDepth > 0)
        return true;
    switch (m_frames.back().ctx) {
    case Ctx::Top:
        return structuralKey(kTopKeys, std::size(kTopKeys), s, n);
    case Ctx::Database:
        return structuralKey(kDatabaseKeys, std::size(kDatabaseKeys), s, n);
    case Ctx::Table:
        return structuralKey(kTableKeys, std::size(kTableKeys), s, n);
    case Ctx::Field:
        return structuralKey(kFieldKeys, std::size(kFieldKeys), s, n);
    case Ctx::Record:
        return structuralKey(kRecordKeys, std::size(kRecordKeys), s, n);
    default:
        return fieldKey(s, n);
    }
}

// Looks a key up among those its object may have and notes what it means in m_member. A repeated
// key is a fault; the later value does not replace the first.
bool Reader::structuralKey(const KeySpec *keys, size_t count, const char *s, size_t n)
{
    Frame &frame = m_frames.back();
    for (size_t i = 0; i < count; ++i) {
        if (std::strlen(keys[i].name) != n || std::memcmp(keys[i].name, s, n) != 0)
            continue;
        const uint32_t bit = uint32_t(1) << i; // as seenBit finds it
        if (frame.seen & bit)
            return fail(objectPlace(), stringAt(tell()),
                        QStringLiteral("duplicate key ") + quoted(s, n));
        frame.seen |= bit;
        m_member = keys[i].member;
        return true;
    }
    // Keys do not pass through String(), so their encoding is checked here. It is needed only for
    // a key that matched nothing, as the known names are plain ASCII.
    if (json::invalidUtf8At(s, n) != n)
        return badString(objectPlace());
    return fail(objectPlace(), stringAt(tell()), QStringLiteral("unknown key ") + quoted(s, n));
}

// Finds the field a key names in up to three steps: the field that followed the same previous key
// last time, then the spellings met so far, and last a search by fieldIndex(). Maps that repeat
// the key order of the one before are thus settled by comparing bytes.
bool Reader::fieldKey(const char *s, size_t n)
{
    Frame &frame = m_frames.back();
    const TableData *table = frame.table;
    RecordSchema *schema = frame.schema;
    // Slot 0 is for a map's first key, slot f + 1 for the key after field f. If field 3 came after
    // field 0 in the last map, next[1] holds 3 and is tried first. The reference is kept because a
    // wrong guess is overwritten below.
    int &next = schema->next[size_t(frame.lastKey + 1)];
    int field = next;
    if (field < 0 || !schema->spelledAs(field, s, n)) {
        // fromRawData borrows the parser's bytes for the lookup without copying them. The
        // insertion below makes a real copy, since those bytes do not outlast the event.
        const auto known = schema->fieldOfKey.constFind(QByteArray::fromRawData(s, int(n)));
        if (known != schema->fieldOfKey.constEnd()) {
            field = known.value();
        } else {
            // A spelling met before was checked then; a new one is checked here.
            m_key.assign(s, n);
            // Makes currentPlace() show the key as written, from m_key, in the two faults that
            // follow.
            m_field = -1;
            if (json::invalidUtf8At(s, n) != n)
                return badString(currentPlace());
            field = fieldIndex(table, json::decodeUtf8(s, int(n)));
            if (field < 0)
                return fail(currentPlace(), stringAt(tell()),
                            (frame.ctx == Ctx::SubTables ? QStringLiteral("no table field ")
                                                         : QStringLiteral("unknown field ")) +
                                quoted(s, n));
            schema->fieldOfKey.insert(QByteArray(s, int(n)), field);
        }
        next = field;
        // The spelling is remembered with the field, for the quick comparison of the next maps and
        // for places of faults.
        schema->spell(field, s, n);
    }
    m_field = field;
    // Checked for known keys too: the schema serves all three maps of a record, so a spelling may
    // have been learned under "values".
    if (frame.ctx == Ctx::SubTables && table->fields.at(field).type != FieldType::Table)
        return fail(currentPlace(), stringAt(tell()),
                    QStringLiteral("no table field ") + quoted(s, n));
    // Goes by field and not by text, so two spellings that lead to the same field are duplicates.
    // The map's serial separates this map from earlier ones.
    if (!schema->name(field, frame.map))
        return fail(currentPlace(), stringAt(tell()),
                    QStringLiteral("duplicate key ") + quoted(s, n) + QStringLiteral(" (field ") +
                        quoted(table->fields.at(field).name) +
                        QStringLiteral(" is given already)"));
    frame.lastKey = field;
    m_member = Member::Field;
    return true;
}

// Only checks the kind and, if required, that there is content; the caller decodes the bytes. The
// encoding was checked in String().
bool Reader::text(Kind kind, const char *s, size_t n, const char *key, bool required)
{
    if (kind != Kind::String)
        return wrongKind(key, kind,
                         required ? QStringLiteral("a non-empty text") : QStringLiteral("a text"));
    if (required && n == 0)
        return fail(objectPlace(), valueStart(kind),
                    QLatin1Char('"') + QLatin1String(key) + QStringLiteral("\" must not be empty"));
    (void)s;
    return true;
}

// Starts skipping an array whose opening bracket was just read. The parser still runs over it, so
// its syntax is checked now and its meaning at the replay. The depth begins at 1 for the array
// itself, and close() writes the range's end when it falls to 0.
bool Reader::defer(Range *range)
{
    range->begin = tell() - 1;
    m_skipDepth = 1;
    m_skipInto = range;
    return true;
}

bool Reader::topMember(Member which, Kind kind, const char *s, size_t n)
{
    Frame &top = m_frames.back();
    switch (which) {
    case Member::Format:
        // The kind is tested first, here and below, because s is null for values that are neither
        // text nor number.
        if (kind != Kind::String || QLatin1String(s, int(n)) != QLatin1String("TDX"))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("\"format\" must be \"TDX\""));
        return true;
    case Member::Version: {
        int version = 0;
        if (kind != Kind::Number || !json::numberAsInt(s, n, &version) || version != 1)
            return fail(objectPlace(), valueStart(kind), QStringLiteral("\"version\" must be 1"));
        return true;
    }
    // structuralKey() lets through only the keys of the object's array, so what is left here is
    // "databases".
    default:
        if (kind != Kind::Array)
            return wrongKind("databases", kind, QStringLiteral("an array"));
        // The format is checked before anything else it holds.
        if ((top.seen & (kFormatSeen | kVersionSeen)) != (kFormatSeen | kVersionSeen))
            return defer(&top.later[0]);
        push(Ctx::Databases);
        return true;
    }
}

bool Reader::databaseMember(Member which, Kind kind, const char *s, size_t n)
{
    if (which == Member::Name) {
        if (!text(kind, s, n, "name", true))
            return false;
        const QString name = json::decodeUtf8(s, int(n));
        if (findDatabase(m_model.get(), name))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("duplicate database ") + quoted(name));
        m_db = addDatabase(m_model.get(), name);
        return true;
    }
    if (kind != Kind::Array)
        return wrongKind("tables", kind, QStringLiteral("an array"));
    // Tables are added to their database, which does not exist before its name is read.
    // endDatabase() replays them.
    if (!m_db)
        return defer(&m_frames.back().later[0]);
    push(Ctx::Tables);
    return true;
}

bool Reader::tableMember(Member which, Kind kind, const char *s, size_t n)
{
    Frame &table = m_frames.back();
    switch (which) {
    case Member::Name: {
        if (!text(kind, s, n, "name", true))
            return false;
        const QString name = json::decodeUtf8(s, int(n));
        if (findTable(m_db, name))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("duplicate table ") + quoted(name));
        // Brings along a name space that came before the name. One that comes later is set on the
        // table directly.
        m_table = addTable(m_db, name, m_nameSpace);
        return true;
    }
    case Member::NameSpace:
        if (!text(kind, s, n, "nameSpace", false))
            return false;
        m_nameSpace = json::decodeUtf8(s, int(n));
        if (m_table)
            m_table->nameSpace = m_nameSpace;
        return true;
    case Member::Fields:
        if (kind != Kind::Array)
            return wrongKind("fields", kind, QStringLiteral("an array"));
        if (!m_table)
            return defer(&table.later[0]);
        push(Ctx::Fields);
        // Opens the set of names for this field list. close() removes it with the list, so the two
        // must stay paired.
        m_fieldNames.emplace_back();
        return true;
    default: {
        if (kind != Kind::Array)
            return wrongKind("records", kind, QStringLiteral("an array"));
        // Records need the table's name and all its fields.
        const bool fieldsPending = !(table.seen & kTableFieldsSeen) || table.later[0].end != 0;
        // With the keys in the order name, records, fields the records wait because the fields are
        // not seen yet; with fields, name, records they wait because the fields were put off
        // themselves. m_tableDone lifts the check during the replay: a table without "fields"
        // never gets that bit, and its records would be put off again and not read.
        if (!m_tableDone && (!m_table || fieldsPending))
            return defer(&table.later[1]);
        push(Ctx::Records);
        openIds();
        Frame &records = m_frames.back();
        records.table = m_table;
        records.schema = schemaOf(records);
        // Comes last, since the shortcut uses the frame's table and schema and the id set just
        // opened.
        takePlainRecords(true);
        return true;
    }
    }
}

bool Reader::fieldMember(Member which, Kind kind, const char *s, size_t n, bool b)
{
    FieldBuild &build = m_fieldBuilds.back();
    switch (which) {
    case Member::Name:
        if (!text(kind, s, n, "name", true))
            return false;
        build.def.name = json::decodeUtf8(s, int(n));
        build.named = true;
        return true;
    case Member::Type:
        if (!text(kind, s, n, "type", true))
            return false;
        if (!typeNamed(s, n, &build.def.type))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("unknown field type ") + quoted(s, n));
        build.typed = true;
        return true;
    case Member::Kind:
        if (!text(kind, s, n, "kind", false))
            return false;
        if (!kindNamed(s, n, &build.def.kind))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("unknown field kind ") + quoted(s, n));
        return true;
    case Member::Link:
        if (!text(kind, s, n, "link", false))
            return false;
        build.def.linkTable = json::decodeUtf8(s, int(n));
        return true;
    case Member::Permil:
        if (kind != Kind::Bool)
            return wrongKind("permil", kind, QStringLiteral("a boolean"));
        build.def.permil = b;
        return true;
    // The number of open name sets is the number of field lists already nested, so a further one
    // is refused once the limit is reached.
    default:
        if (kind != Kind::Array)
            return wrongKind("fields", kind, QStringLiteral("an array"));
        if (m_fieldNames.size() >= size_t(kMaxTableFieldDepth))
            return fail(objectPlace(), valueStart(kind),
                        QStringLiteral("table fields nested deeper than ") +
                            QString::number(kMaxTableFieldDepth) + QStringLiteral(" levels"));
        // The type may still follow, so it is endField() that refuses sub-fields on a field that
        // is not a table.
        build.hasFields = true;
        push(Ctx::Fields);
        m_fieldNames.emplace_back();
        return true;
    }
}

bool Reader::recordMember(Member which, Kind kind, const char *s, size_t n)
{
    if (which == Member::Id)
        return setId(m_frames.back(), kind, s, n);
    const Ctx ctx = which == Member::Values        ? Ctx::Values
                    : which == Member::Expressions ? Ctx::Expressions
                                                   : Ctx::SubTables;
    if (kind != Kind::Object) {
        const char *key = ctx == Ctx::Values        ? ".values"
                          : ctx == Ctx::Expressions ? ".expressions"
                                                    : ".tables";
        return fail(objectPlace() + QLatin1String(key), valueStart(kind),
                    QStringLiteral("expected an object, found ") + kindName(kind));
    }
    // A copy, because push() may move the frames.
    const Frame record = m_frames.back();
    push(ctx);
    Frame &map = m_frames.back();
    map.table = record.table;
    map.schema = record.schema;
    map.record = record.record;
    // A new serial makes all fields count as not yet named, without clearing anything per map.
    map.map = map.schema->beginMap();
    return true;
}

bool Reader::setId(Frame &record, Kind kind, const char *s, size_t n)
{
    int id = 0;
    if (kind != Kind::Number || !json::numberAsInt(s, n, &id) || id < 1)
        return fail(objectPlace(), valueStart(kind),
                    QStringLiteral("\"id\" must be a positive integer, found ") +
                        (kind == Kind::Number ? QString::fromLatin1(s, int(n)) : kindName(kind)));
    // insert() returns true if the id was there already.
    if (ids().insert(id))
        return fail(objectPlace(), valueStart(kind),
                    QStringLiteral("duplicate id ") + QString::number(id) +
                        QStringLiteral(" (first at ") + placeOfId(record.table, id) +
                        QLatin1Char(')'));
    // The id is set before the record is placed in its table.
    record.record->id = id;
    record.table->maxId = std::max(record.table->maxId, id);
    placeLoaded(record.table, record.record);
    record.idKnown = true;
    // The key field was given ahead of the id, as in {"values": {"No": 7}, "id": 8}, so value()
    // had nothing to compare it with. The fault is reported at the 7, by the place kept from then,
    // not at the id.
    if (record.hasKeyValue && record.keyValue != id)
        return fail(objectPlace() + QStringLiteral(".values.") +
                        record.table->fields.at(record.table->keyField).name,
                    valueStart(Kind::Number, record.keyValueTell),
                    QStringLiteral("key field value ") + QString::number(record.keyValue) +
                        QStringLiteral(" differs from the id ") + QString::number(id));
    return true;
}

// Stores a value of a record's map in the field that fieldKey() left in m_field. Expressions are
// kept as text, a sub-table opens a new records array, and a plain value must match the field's
// type.
bool Reader::value(Kind kind, const char *s, size_t n, bool b)
{
    Frame &map = m_frames.back();
    const int field = m_field;
    if (map.ctx == Ctx::Expressions) {
        if (kind != Kind::String)
            return fail(currentPlace(), valueStart(kind),
                        QStringLiteral("expected a text, found ") + kindName(kind));
        setExpression(map.record, field, json::decodeUtf8(s, int(n)));
        return true;
    }
    if (map.ctx == Ctx::SubTables) {
        if (kind != Kind::Array)
            return fail(currentPlace(), valueStart(kind),
                        QStringLiteral("expected an array, found ") + kindName(kind));
        TableData *sub = subTable(map.record, field);
        push(Ctx::Records);
        openIds();
        // The map reference above is no longer valid once push() has run; only the new frame is
        // used from here on.
        Frame &records = m_frames.back();
        records.table = sub;
        records.field = field;
        records.schema = schemaOf(records);
        takePlainRecords(true);
        return true;
    }
    const TableData *table = map.table;
    const FieldDef &def = table->fields.at(field);
    // A null stores nothing and leaves the field as createRecord() made it.
    if (kind == Kind::Null) {
        if (field == table->keyField)
            return fail(currentPlace(), valueStart(kind),
                        QStringLiteral("the key field must hold the record id"));
        return true;
    }
    if (def.type == FieldType::Table)
        return fail(currentPlace(), valueStart(kind),
                    QStringLiteral("records of a table field belong under \"tables\""));
    // An integer field shows the offending number itself, "found 2.5", since "found a number"
    // would not explain the refusal.
    const auto wrongType = [&] {
        return fail(currentPlace(), valueStart(kind),
                    QStringLiteral("expected ") + fieldTypeName(def.type) +
                        QStringLiteral(" value for field ") + quoted(def.name) +
                        QStringLiteral(", found ") +
                        (kind == Kind::Number && def.type == FieldType::Integer
                             ? QString::fromLatin1(s, int(n))
                             : kindName(kind)));
    };
    int integer = 0;
    double real = 0;
    switch (def.type) {
    case FieldType::Integer:
        if (kind != Kind::Number || !json::numberAsInt(s, n, &integer))
            return wrongType();
        break;
    case FieldType::Float:
        if (kind != Kind::Number)
            return wrongType();
        if (!json::numberAsDouble(s, n, &real))
            return fail(currentPlace(), valueStart(kind),
                        QStringLiteral("the number is too large for a float"));
        setStoredReal(map.record, field, real);
        return true;
    case FieldType::String:
        if (kind != Kind::String)
            return wrongType();
        // An empty text is accepted but stores nothing, like a null.
        if (n > 0)
            setStoredUtf8(map.record, field, s, n);
        return true;
    case FieldType::Boolean:
        if (kind != Kind::Bool)
            return wrongType();
        setStoredFlag(map.record, field, b);
        return true;
    // Refused above already; the case keeps the switch complete.
    case FieldType::Table:
        return true;
    }
    // Only integers reach this point, as the other types have returned. The key field's value is
    // not stored: it has to equal the id, and is compared here if the id is known, else in
    // setId().
    if (field == table->keyField) {
        // The frame beneath the map is its record.
        Frame &record = m_frames[m_frames.size() - 2];
        if (!record.idKnown) {
            record.hasKeyValue = true;
            record.keyValue = integer;
            record.keyValueTell = tell();
        } else if (integer != map.record->id) {
            return fail(currentPlace(), valueStart(kind),
                        QStringLiteral("key field value ") + QString::number(integer) +
                            QStringLiteral(" differs from the id ") +
                            QString::number(map.record->id));
        }
        return true;
    }
    setStoredInteger(map.record, field, integer);
    return true;
}

// Ends a container. The methods for objects pop their frame themselves, after their checks,
// because the places in their messages are made from the frames still open.
bool Reader::close()
{
    --m_depth;
    if (m_skipDepth > 0) {
        if (--m_skipDepth == 0)
            m_skipInto->end = tell();
        return true;
    }
    switch (m_frames.back().ctx) {
    case Ctx::Top:
        return endTop();
    case Ctx::Database:
        return endDatabase();
    case Ctx::Table:
        return endTable();
    case Ctx::Field:
        return endField();
    case Ctx::Record:
        // Members may come in any order, so a missing id shows only at the closing brace; the
        // fault points at the opening one.
        if (!m_frames.back().idKnown)
            return fail(objectPlace(), m_frames.back().start,
                        QStringLiteral("\"id\" must be a positive integer, found nothing"));
        m_frames.pop_back();
        // After the pop the records array is on top again, which is the frame takePlainRecords()
        // works on.
        takePlainRecords(false);
        return true;
    case Ctx::Fields:
        m_fieldNames.pop_back();
        break;
    case Ctx::Records:
        unindexed.push_back(m_frames.back().table);
        --m_idDepth;
        break;
    default:
        break;
    }
    m_frames.pop_back();
    return true;
}

bool Reader::endTop()
{
    // A copy, since the replay pushes frames and may move the original. The frame stays on the
    // stack, for the replayed value is dispatched by it.
    const Frame top = m_frames.back();
    if (!(top.seen & kFormatSeen))
        return fail(objectPlace(), top.start, QStringLiteral("\"format\" must be \"TDX\""));
    if (!(top.seen & kVersionSeen))
        return fail(objectPlace(), top.start, QStringLiteral("\"version\" must be 1"));
    if (!(top.seen & kDatabasesSeen))
        return fail(objectPlace(), top.start,
                    QStringLiteral("\"databases\" must be an array, found nothing"));
    if (!replay(top.later[0], Member::Databases))
        return false;
    // Only now are all databases present, so links across them can be judged.
    if (!linksFound(m_modelLinks, nullptr))
        return false;
    m_frames.pop_back();
    return true;
}

// Every link's table exists (in db, or in the model for "Database/Table"); the list is done with.
bool Reader::linksFound(QVector<LinkCheck> &links, const DatabaseData *db)
{
    for (const LinkCheck &link : qAsConst(links)) {
        if (!linkTarget(m_model.get(), db, link.table))
            return fail(link.place, link.at,
                        QStringLiteral("link to unknown table ") + quoted(link.table));
    }
    links.clear();
    return true;
}

bool Reader::endDatabase()
{
    const Frame db = m_frames.back();
    if (!m_db)
        return fail(objectPlace(), db.start,
                    QStringLiteral("\"name\" must be a non-empty text, found nothing"));
    // The name is known by now, so tables that came before it can be added.
    if (!replay(db.later[0], Member::Tables))
        return false;
    // Links may name tables declared after them, so they are checked once the database is
    // whole; a link into another database waits for the whole model.
    const auto crossing =
        std::stable_partition(m_links.begin(), m_links.end(), [](const LinkCheck &link) {
            return !link.table.contains(QLatin1Char('/'));
        });
    // Links without a slash were moved to the front with both parts in file order: A, X/B, C
    // becomes A, C and X/B. The first part is checked now, the second moves to m_modelLinks.
    std::copy(crossing, m_links.end(), std::back_inserter(m_modelLinks));
    m_links.erase(crossing, m_links.end());
    if (!linksFound(m_links, m_db))
        return false;
    m_db = nullptr;
    m_frames.pop_back();
    return true;
}

bool Reader::endTable()
{
    const Frame table = m_frames.back();
    if (!m_table)
        return fail(objectPlace(), table.start,
                    QStringLiteral("\"name\" must be a non-empty text, found nothing"));
    // Set before the replay, or tableMember() could put the records off once more. The fields are
    // replayed before the records, which need them.
    m_tableDone = true;
    if (!replay(table.later[0], Member::Fields) || !replay(table.later[1], Member::Records))
        return false;
    m_tableDone = false;
    m_table = nullptr;
    m_frames.pop_back();
    return true;
}

bool Reader::endField()
{
    const size_t start = m_frames.back().start;
    // Taken off the stack at once, so that the back is now the enclosing table field, if there is
    // one.
    FieldBuild build = std::move(m_fieldBuilds.back());
    m_fieldBuilds.pop_back();
    FieldDef &def = build.def;
    if (!build.named)
        return fail(objectPlace(), start,
                    QStringLiteral("\"name\" must be a non-empty text, found nothing"));
    if (!build.typed)
        return fail(objectPlace(), start,
                    QStringLiteral("\"type\" must be a non-empty text, found nothing"));
    QSet<QString> &names = m_fieldNames.back();
    // Names in one list must differ in more than case: "Qty" and "qty" are duplicates.
    const QString lower = def.name.toLower();
    if (names.contains(lower))
        return fail(objectPlace(), start, QStringLiteral("duplicate field ") + quoted(def.name));
    names.insert(lower);
    // Checked at the end of the object because the type may be given after the link.
    if (!def.linkTable.isEmpty()) {
        if (def.type != FieldType::Integer)
            return fail(objectPlace(), start, QStringLiteral("a link field must be an integer"));
        m_links.append(LinkCheck{def.linkTable, objectPlace(), start});
    }
    if (build.hasFields && def.type != FieldType::Table)
        return fail(objectPlace(), start, QStringLiteral("only a table field has \"fields\""));
    m_frames.pop_back();
    // Another field still being built means that this one is a sub-field of it. Nested fields
    // close first, so the outer definition is complete when it is added in turn.
    if (!m_fieldBuilds.empty())
        m_fieldBuilds.back().def.subFields.append(def);
    else
        addField(m_table, def);
    return true;
}

// Parses an array put off by defer(), with the frame of its owner on top of the stack as when it
// was first met. The array may put off members of its own, so replays nest, each restoring the
// stream it found.
bool Reader::replay(Range range, Member member)
{
    if (range.end == 0)
        return true;
    // Read again from where it began, through a buffer of its own: the outer stream goes on
    // behind it afterwards. A short member gets a buffer of its own length, not a whole piece.
    PieceStream *outer = m_stream;
    PieceBuffer buffer(m_bytes, qint64(range.end - range.begin) + 1);
    PieceStream stream(buffer, range.begin);
    m_stream = &stream;
    // The key is not read again, so its meaning is supplied here and the opening bracket is
    // dispatched as if the key had just come.
    m_member = member;
    rj::Reader reader;
    // The syntax passed the parser when the array was skipped, so the result is not looked at;
    // what the handlers find is in error. The parser stops behind the closing bracket by itself.
    reader.Parse<kParseFlags>(stream, *this);
    m_stream = outer;
    return error.isEmpty();
}

// Builds the place from the inside out: a sub-table record first gives ".tables.Items[2]", then
// its owner puts "databases[0].tables[1].records[4]" in front.
QString Reader::placeOfId(const TableData *table, int id) const
{
    // Ids go into the id map once their records array is read, so the records are searched.
    const RecordData *found = nullptr;
    for (const RecordData *record : table->storage) {
        if (record->id == id && record->chunk)
            found = record;
    }
    QString out;
    for (const RecordData *record = found; record;) {
        // Hides the parameter on purpose of the walk: this is the table of the record now reached,
        // which changes with each step outwards.
        const TableData *table = record->table;
        const QString index =
            QLatin1Char('[') + QString::number(table->order.positionOf(record)) + QLatin1Char(']');
        if (table->owner) {
            out.prepend(QStringLiteral(".tables.") + table->name + index);
            record = table->owner;
            continue;
        }
        // The numbers of a database's table are found by comparing addresses, a search made only
        // for the message of a duplicate id.
        const auto &dbs = m_model->databases;
        for (size_t d = 0; d < dbs.size(); ++d) {
            for (size_t t = 0; t < dbs[d]->tables.size(); ++t) {
                if (dbs[d]->tables[t].get() == table)
                    out.prepend(QStringLiteral("databases[%1].tables[%2].records").arg(d).arg(t) +
                                index);
            }
        }
        break;
    }
    return out;
}

} // namespace

// Reads with the shortcut for plain records switched on. The overload below can switch it off, and
// then each record goes through the parser.
std::shared_ptr<ModelData> readProjectJson(const QByteArray &json, QString *error)
{
    return readProjectJson(json, error, true);
}

std::shared_ptr<ModelData> readProjectJson(const QByteArray &json, QString *error,
                                           bool plainRecords)
{
    DocumentBytes bytes(json);
    return readProjectDocument(bytes, error, plainRecords);
}

std::shared_ptr<ModelData> readProjectDocument(DocumentBytes &bytes, QString *error,
                                               bool plainRecords)
{
    std::shared_ptr<ModelData> model;
    std::vector<TableData *> unindexed;
    {
        Reader reader(bytes, plainRecords);
        model = reader.read();
        // *error is written only on failure; after a success it keeps what it held.
        if (!model && error)
            *error = reader.error;
        // Moved out before the block ends the Reader, which frees its frames, schemas and id sets
        // ahead of the indexing.
        unindexed = std::move(reader.unindexed);
    }
    // The last reference to bytes held in memory, unless the caller keeps its own.
    bytes.release();
    // After a fault the unfinished model went with the Reader, so the pointers in unindexed no
    // longer lead anywhere and must not be followed.
    if (model) {
        for (TableData *table : unindexed)
            indexLoaded(table);
    }
    return model;
}

} // namespace engine
} // namespace host
