// Project files as JSON: the reader takes exactly RFC 8259 and names place, line and column of
// every refusal; the writer has one canonical form that round-trips every sample byte for byte.

#include "host/engine/project_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <random>

namespace {

using host::ProjectFiles;

QByteArray document(const QByteArray &tables)
{
    return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [)" + tables +
           "]}]}";
}

// Item (fields ItemID, Qty float, Done boolean, Code string, Parts table) with the records given.
QByteArray items(const QByteArray &records, const QByteArray &moreFields = QByteArray())
{
    return document(
        R"({"name": "Item", "fields": [{"name": "ItemID", "type": "integer", "kind": "system"},
 {"name": "Qty", "type": "float"}, {"name": "Done", "type": "boolean"},
 {"name": "Code", "type": "string"},
 {"name": "Parts", "type": "table", "fields": [{"name": "Code", "type": "string"}]})" +
        moreFields + "],\n\"records\": [" + records + "]}");
}

struct Hostile {
    const char *name;
    QByteArray content;
    const char *reason; // a regular expression over the whole reason
};

// Where a refusal points: "(line L, column C)" at the end of every reason. The places are those
// the previous reader (a QJsonDocument walk) named for the inputs it refused; it let most of the
// key, text and number cases through, and garbled the place with "%1" in it.
const QList<Hostile> &hostileCases()
{
    static const QList<Hostile> cases = {
        // Duplicate and colliding keys.
        {"second databases", R"({"format": "TDX", "version": 1, "databases": [], "databases": []})",
         R"(^top level: duplicate key "databases" \(line 1, column 50\)$)"},
        {"second id", items(R"({"id": 1, "id": 2})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]: duplicate key "id" \(line 5, column 23\)$)"},
        {"second value", items(R"({"id": 1, "values": {"Qty": 1, "Qty": 2}})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]\.values\.Qty: duplicate key "Qty" )"
         R"(\(field "Qty" is given already\) \(line 5, column 44\)$)"},
        {"keys differing in case", items(R"({"id": 1, "values": {"Qty": 1, "qty": 2}})"),
         R"(\.values\.qty: duplicate key "qty" \(field "Qty" is given already\) \(line 5, column 44\))"},
        {"expressions colliding", items(R"({"id": 1, "expressions": {"Qty": "a", "QTY": "b"}})"),
         R"(\.expressions\.QTY: duplicate key "QTY")"},
        {"second field name key", items("", R"(, {"name": "X", "name": "Y", "type": "string"})"),
         R"(^databases\[0\]\.tables\[0\]\.fields\[5\]: duplicate key "name" \(line 4, column 100\))"},
        // Texts.
        {"raw NUL", items(R"({"id": 1, "values": {"Code": "a@b"}})").replace('@', '\0'),
         R"(^malformed JSON: a raw NUL character \(line 5, column 44\)$)"},
        {"raw control character", items("{\"id\": 1, \"values\": {\"Code\": \"a\x01\"}}"),
         R"(^malformed JSON: a raw control character U\+0001 inside a text \(line 5, column 44\)$)"},
        {"raw line break", items("{\"id\": 1, \"values\": {\"Code\": \"a\nb\"}}"),
         R"(raw control character U\+000A inside a text \(line 5, column 44\))"},
        {"lone high surrogate", items(R"({"id": 1, "values": {"Code": "\ud800"}})"),
         R"(^malformed JSON: a lone surrogate in a \\u escape \(line 5, column 43\)$)"},
        {"lone low surrogate", items(R"({"id": 1, "values": {"Code": "x\udc00"}})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]\.values\.Code: a lone surrogate in a )"
         R"(\\u escape \(line 5, column 44\)$)"},
        {"escape \\x", items(R"({"id": 1, "values": {"Code": "\x00"}})"),
         R"(^malformed JSON: unknown escape \\x \(line 5, column 43\)$)"},
        {"escape \\a", items(R"({"id": 1, "values": {"Code": "\a"}})"),
         R"(unknown escape \\a \(line 5, column 43\))"},
        {"escape \\U", items(R"({"id": 1, "values": {"Code": "\UA66D"}})"),
         R"(unknown escape \\U \(line 5, column 43\))"},
        {"invalid UTF-8", items("{\"id\": 1, \"values\": {\"Code\": \"\xC3\x28\"}}"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]\.values\.Code: invalid UTF-8 )"
         R"(\(line 5, column 43\)$)"},
        // Numbers.
        {"leading dot", items(R"({"id": 1, "values": {"Qty": .5}})"),
         R"(^malformed JSON: not a JSON value \(line 5, column 41\)$)"},
        {"trailing dot", items(R"({"id": 1, "values": {"Qty": 2.}})"),
         R"(^malformed JSON: a number needs digits after its '\.' \(line 5, column 43\)$)"},
        {"negative trailing dot", items(R"({"id": 1, "values": {"Qty": -2.}})"),
         R"(needs digits after its '\.' \(line 5, column 44\))"},
        {"dot before exponent", items(R"({"id": 1, "values": {"Qty": 0.e1}})"),
         R"(needs digits after its '\.' \(line 5, column 43\))"},
        {"leading zero", items(R"({"id": 1, "values": {"Qty": 01}})"),
         R"(^malformed JSON: expected ',' or '\}' after a member \(line 5, column 42\)$)"},
        {"NaN", items(R"({"id": 1, "values": {"Qty": NaN}})"), R"(not a JSON value)"},
        {"huge number", items(R"({"id": 1, "values": {"Qty": 1e999}})"),
         R"(a number too large for a double \(line 5, column 41\))"},
        // Documents.
        {"trailing comma", items(R"({"id": 1,})"),
         R"(^malformed JSON: expected a key in double quotes \(line 5, column 22\)$)"},
        {"comment", "{/* x */}", R"(^malformed JSON: expected a key)"},
        {"text after the document", document("") + " x",
         R"(^malformed JSON: text after the document \(line 1, column 7[0-9]\)$)"},
        {"NUL after the document", document("") + QByteArray(1, '\0'),
         R"(^malformed JSON: a raw NUL character \(line 1, column 7[0-9]\)$)"},
        {"truncated", items(R"({"id": 1})").chopped(6),
         R"(^malformed JSON: the text ends inside the document \(line 5, column \d+\)$)"},
        // Messages that name the real fault.
        {"empty table name", document(R"({"name": ""})"),
         R"(^databases\[0\]\.tables\[0\]: "name" must not be empty \(line 1, column 8[0-9]\)$)"},
        {"percent signs in names",
         items(R"({"id": 1, "tables": {"%1": [{"id": 2, "values": {"%2": 1}}]}})",
               R"(, {"name": "%1", "type": "table", "fields": []})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]\.tables\.%1\[0\]\.values\.%2: )"
         R"(unknown field "%2" \(line 5, column 62\)$)"},
        {"negative id", items(R"({"id": -3})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]: "id" must be a positive integer, )"
         R"(found -3 \(line 5, column 20\)$)"},
        {"missing id", items(R"({"values": {"Qty": 1}})"),
         R"(records\[0\]: "id" must be a positive integer, found nothing \(line 5, column 13\))"},
        {"duplicate id in a sub-table",
         items(R"({"id": 1, "tables": {"Parts": [{"id": 1}, {"id": 1}]}})"),
         R"(^databases\[0\]\.tables\[0\]\.records\[0\]\.tables\.Parts\[1\]: duplicate id 1 )"
         R"(\(first at databases\[0\]\.tables\[0\]\.records\[0\]\.tables\.Parts\[0\]\) )"
         R"(\(line 5, column 62\)$)"},
        {"key field disagrees, given before the id", items(R"({"values": {"ItemID": 4}, "id": 5})"),
         R"(records\[0\]\.values\.ItemID: key field value 4 differs from the id 5 )"
         R"(\(line 5, column 35\))"},
        {"link to an unknown table",
         items("", R"(, {"name": "L", "type": "integer", "link": "No"})"),
         R"(^databases\[0\]\.tables\[0\]\.fields\[5\]: link to unknown table "No" \(line 4, )"},
    };
    return cases;
}

TEST(ProjectJsonTest, HostileInputsAreRefusedWithPlaceLineAndColumn)
{
    for (const Hostile &k : hostileCases()) {
        QString reason;
        EXPECT_TRUE(ProjectFiles::parse(k.content, &reason).isNull()) << k.name;
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(k.reason)).match(reason).hasMatch())
            << k.name << ": " << reason.toStdString();
    }
}

TEST(ProjectJsonTest, TableFieldsNestAtMost32Deep)
{
    const auto nested = [](int depth) {
        QByteArray fields = R"({"name": "Leaf", "type": "string"})";
        for (int i = 0; i < depth; ++i)
            fields = R"({"name": "T)" + QByteArray::number(i) +
                     R"(", "type": "table", "fields": [)" + fields + "]}";
        return document(R"({"name": "Item", "fields": [)" + fields + "]}");
    };
    QString reason;
    EXPECT_FALSE(ProjectFiles::parse(nested(31), &reason).isNull()) << reason.toStdString();
    EXPECT_TRUE(ProjectFiles::parse(nested(32), &reason).isNull());
    EXPECT_TRUE(reason.contains("table fields nested deeper than 32 levels"))
        << reason.toStdString();
}

// A million open brackets where the reader skips ahead (databases before the format): refused at
// the nesting limit, long before the stack could run out.
TEST(ProjectJsonTest, DeepNestingIsRefused)
{
    const QByteArray deep = R"({"databases": )" + QByteArray(1000000, '[');
    QString reason;
    EXPECT_TRUE(ProjectFiles::parse(deep, &reason).isNull());
    EXPECT_TRUE(reason.contains("nested deeper than 256 levels")) << reason.toStdString();
}

QStringList sampleFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(HLJ_SOURCE_DIR "/data"), {QStringLiteral("*.TDX")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST(ProjectJsonTest, MembersInAnyOrderReadAsInTheCanonicalOrder)
{
    const QByteArray canonical = items(
        R"({"id": 1, "values": {"ItemID": 1, "Qty": 2.5, "Code": "a"}, "expressions": {"Qty": "x"},
           "tables": {"Parts": [{"id": 2, "values": {"Code": "p"}}]}})");
    const QByteArray shuffled =
        R"({"databases": [{"tables": [{"records": [{"tables": {"Parts": [{"values": {"Code": "p"},
 "id": 2}]}, "expressions": {"Qty": "x"}, "values": {"Code": "a", "Qty": 2.5, "ItemID": 1}, "id": 1}],
 "fields": [{"type": "integer", "kind": "system", "name": "ItemID"}, {"name": "Qty", "type": "float"},
 {"type": "boolean", "name": "Done"}, {"name": "Code", "type": "string"},
 {"fields": [{"name": "Code", "type": "string"}], "type": "table", "name": "Parts"}],
 "name": "Item"}], "name": "DB"}], "version": 1, "format": "TDX"})";
    QString reason;
    const TDXModel a = ProjectFiles::parse(canonical, &reason);
    ASSERT_FALSE(a.isNull()) << reason.toStdString();
    const TDXModel b = ProjectFiles::parse(shuffled, &reason);
    ASSERT_FALSE(b.isNull()) << reason.toStdString();
    EXPECT_EQ(ProjectFiles::serialize(a), ProjectFiles::serialize(b));
}

TEST(ProjectJsonTest, SamplesAreCanonicalAndRoundTrip)
{
    QTemporaryDir dir;
    for (const QString &path : sampleFiles()) {
        const QByteArray bytes = testsupport::readAll(path);
        QString reason;
        const TDXModel model = ProjectFiles::parse(bytes, &reason);
        ASSERT_FALSE(model.isNull()) << path.toStdString() << ": " << reason.toStdString();
        const QByteArray saved = ProjectFiles::serialize(model);
        EXPECT_EQ(saved, bytes) << path.toStdString() << " is not in canonical form";
        // A save streams into its file and writes the same bytes.
        const QString file = dir.filePath(QStringLiteral("saved.TDX"));
        ASSERT_TRUE(ProjectFiles::save(model, file, &reason)) << reason.toStdString();
        EXPECT_EQ(testsupport::readAll(file), bytes) << path.toStdString();
        const TDXModel again = ProjectFiles::parse(saved, &reason);
        ASSERT_FALSE(again.isNull()) << reason.toStdString();
        EXPECT_EQ(ProjectFiles::serialize(again), saved);
    }
}

// Whatever the reader takes from the fuzz corpus (hostile files included) saves to a text that
// reads back to the same model and saves to the same bytes again.
TEST(ProjectJsonTest, EveryCorpusFileThatReadsRoundTrips)
{
    QDirIterator it(QStringLiteral(HLJ_SOURCE_DIR "/fuzz/corpus/project_file"), QDir::Files);
    int read = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const TDXModel model = ProjectFiles::parse(testsupport::readAll(path));
        if (model.isNull())
            continue;
        ++read;
        const QByteArray saved = ProjectFiles::serialize(model);
        QString reason;
        const TDXModel again = ProjectFiles::parse(saved, &reason);
        ASSERT_FALSE(again.isNull()) << path.toStdString() << ": " << reason.toStdString();
        EXPECT_EQ(ProjectFiles::serialize(again), saved) << path.toStdString();
    }
    EXPECT_GT(read, 0);
}

// Lines that differ between two texts once their common first and last lines are set aside.
void middle(const QByteArray &a, const QByteArray &b, QList<QByteArray> *onlyA,
            QList<QByteArray> *onlyB)
{
    QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    while (!x.isEmpty() && !y.isEmpty() && x.first() == y.first()) {
        x.removeFirst();
        y.removeFirst();
    }
    while (!x.isEmpty() && !y.isEmpty() && x.last() == y.last()) {
        x.removeLast();
        y.removeLast();
    }
    *onlyA = x;
    *onlyB = y;
}

TEST(ProjectJsonTest, FlaggingOneFieldChangesOnlyItsLine)
{
    int flagged = 0;
    for (const QString &path : sampleFiles()) {
        const QByteArray before = testsupport::readAll(path);
        TDXModel model = ProjectFiles::parse(before);
        ASSERT_FALSE(model.isNull());
        // The first record with values of a table with a boolean field: flip that flag.
        TDXRecord target;
        QString flag;
        for (int d = 0; d < model.databaseCount() && target.isNull(); ++d) {
            for (int t = 0; t < model.database(d).tableCount() && target.isNull(); ++t) {
                const TDXTable table = model.database(d).table(t);
                for (int f = 0; f < table.fieldCount() && flag.isEmpty(); ++f) {
                    if (table.fieldDef(f).type == host::FieldType::Boolean)
                        flag = table.fieldDef(f).name;
                }
                for (int r = 0; r < table.recordCount() && !flag.isEmpty(); ++r) {
                    const TDXRecord record = table.records(r);
                    for (int f = 0; f < table.fieldCount(); ++f) {
                        const QString name = table.fieldDef(f).name;
                        if (name != flag && f != 0 && !record.isNull(name))
                            target = record;
                    }
                    if (!target.isNull())
                        break;
                }
                if (target.isNull())
                    flag.clear();
            }
        }
        if (target.isNull())
            continue; // no flag to set in this sample
        target.setAsBoolean(flag, !target.asBoolean(flag));
        ++flagged;
        const QByteArray after = ProjectFiles::serialize(model);
        QList<QByteArray> removed, added;
        middle(before, after, &removed, &added);
        const QByteArray key = "\"" + flag.toUtf8() + "\": ";
        EXPECT_LE(removed.size() + added.size(), 3) << path.toStdString();
        // Besides the flag's own line, at most a neighbour gains or loses its comma.
        auto bare = [](QByteArray line) { return line.endsWith(',') ? line.chopped(1) : line; };
        for (const QByteArray &line : added + removed) {
            const bool neighbour =
                std::any_of(added.begin(), added.end(),
                            [&](const QByteArray &other) {
                                return other != line && bare(other) == bare(line);
                            }) ||
                std::any_of(removed.begin(), removed.end(), [&](const QByteArray &other) {
                    return other != line && bare(other) == bare(line);
                });
            EXPECT_TRUE(line.contains(key) || neighbour)
                << path.toStdString() << ": " << line.toStdString();
        }
        EXPECT_TRUE(std::any_of(added.begin(), added.end(), [&](const QByteArray &l) {
            return l.contains(key);
        })) << path.toStdString();
    }
}

// Texts are written four plain units at a time: a unit that needs an escape or more than one
// byte, at every place around those blocks, is written as it is written alone.
TEST(ProjectJsonTest, EscapesAndWideUnitsAnywhereInATextAreWrittenAndReadBack)
{
    const QList<QPair<QString, QByteArray>> units = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\n", "\\n"},
        {QString(QChar(1)), "\\u0001"},
        {QString(QChar(0x1F)), "\\u001F"},
        {"\x7f", "\x7f"},
        {QString(QChar(0xE9)), "\xc3\xa9"},
        {QString(QChar(0x4E2D)), "\xe4\xb8\xad"},
        {QString::fromUcs4(U"\U0001F600"), "\xf0\x9f\x98\x80"}};
    TDXModel model = ProjectFiles::parse(items(R"({"id": 1})"));
    TDXRecord record = model.findTable("DB", "Item").records(0);
    for (const auto &unit : units) {
        for (int at = 0; at <= 9; ++at) {
            const QString text = QString("abcdefghi").insert(at, unit.first);
            record.setAsString("Code", text);
            const QByteArray saved = ProjectFiles::serialize(model);
            const QByteArray expected =
                "\"Code\": \"" + QByteArray("abcdefghi").insert(at, unit.second) + "\"\n";
            EXPECT_TRUE(saved.contains(expected)) << at << ": " << saved.toStdString();
            const TDXModel again = ProjectFiles::parse(saved);
            ASSERT_FALSE(again.isNull());
            EXPECT_EQ(again.findTable("DB", "Item").records(0).asString("Code"), text) << at;
        }
    }
}

TEST(ProjectJsonTest, FloatsRoundTripInTheirShortestText)
{
    struct Case {
        double value;
        const char *text;
    };
    const QList<Case> cases = {{85, "85"},
                               {100000, "100000"},
                               {-3e14, "-300000000000000"},
                               {1e15, "1e+15"},
                               {0.1 + 0.2, "0.30000000000000004"},
                               {-1e-7, "-1e-07"},
                               {1e21, "1e+21"},
                               {5e-324, "5e-324"},
                               {1.7976931348623157e308, "1.7976931348623157e+308"},
                               {123456.78, "123456.78"},
                               {-0.0, "-0"}};
    const auto document = [](const QByteArray &number) {
        return items(R"({"id": 1, "values": {"Qty": )" + number + "}}");
    };
    for (const Case &k : cases) {
        const TDXModel model = ProjectFiles::parse(document(k.text));
        ASSERT_FALSE(model.isNull()) << k.text;
        const double read = model.findTable("DB", "Item").records(0).asFloat("Qty");
        EXPECT_EQ(std::memcmp(&read, &k.value, sizeof read), 0) << k.text;
        EXPECT_TRUE(
            ProjectFiles::serialize(model).contains(QByteArray("\"Qty\": ") + k.text + "\n"))
            << k.text;
    }
    // Random bit patterns: what is written reads back as the very same double.
    std::mt19937_64 random(7);
    TDXModel model = ProjectFiles::parse(document("0"));
    TDXRecord record = model.findTable("DB", "Item").records(0);
    for (int i = 0; i < 2000; ++i) {
        const quint64 bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        record.setAsFloat("Qty", value);
        const TDXModel again = ProjectFiles::parse(ProjectFiles::serialize(model));
        ASSERT_FALSE(again.isNull());
        const double read = again.findTable("DB", "Item").records(0).asFloat("Qty");
        ASSERT_EQ(std::memcmp(&read, &value, sizeof read), 0) << value;
    }
}

} // namespace
