// The project reader reads what a strict JSON parser reads: texts as exactly the code points
// they hold, every raw control byte refused wherever it falls, integers only where the number's
// text is whole, and every double the grammar allows. Each case runs on both reading paths (the
// shortcut for plain records and the parser), which must give the same answer.

#include "host/grid/grid_layout.h"
#include "tests/host/engine/reader_paths.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>

namespace {

using readerpaths::modelOf;
using readerpaths::Outcome;
using readerpaths::readBoth;

QByteArray document(const QByteArray &tables)
{
    return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [)" + tables +
           "]}]}";
}

// Item records on lines of their own: the first spells every key, so the shortcut takes the
// records after it; `third` starts line 7 at column 1.
QByteArray items(const QByteArray &third)
{
    return document(R"({"name": "Item", "fields": [
{"name": "ItemID", "type": "integer", "kind": "system"}, {"name": "PID", "type": "integer"},
{"name": "Qty", "type": "float"}, {"name": "Done", "type": "boolean"},
{"name": "Code", "type": "string"}],
"records": [
{"id": 9, "values": {"ItemID": 9, "PID": 0, "Qty": 1.5, "Done": true, "Code": "a"}},
)" + third + "\n]}");
}

QByteArray record(const QByteArray &values)
{
    return R"({"id": 3, "values": {)" + values + "}}";
}

TDXRecord third(const Outcome &read)
{
    return modelOf(read).findTable("DB", "Item").findByID(3);
}

const QString kBom(QChar(0xFEFF));

// ---- Texts ---------------------------------------------------------------------------------

TEST(ReaderStrictness, TextsKeepALeadingByteOrderMark)
{
    const struct {
        const char *code; // as written in the file
        QString read;
    } cases[] = {
        {"\xEF\xBB\xBF", kBom},
        {"\\ufeff", kBom},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", kBom + kBom + "x"},
        {"\\ufeffx", kBom + "x"},
        {"x\xEF\xBB\xBF", "x" + kBom},
    };
    for (const auto &c : cases) {
        const Outcome read =
            readBoth(items(record(R"("Code": ")" + QByteArray(c.code) + '"')), c.code);
        ASSERT_TRUE(read.error.isEmpty()) << c.code << ": " << read.error.toStdString();
        EXPECT_EQ(third(read).asString("Code"), c.read) << c.code;
        EXPECT_EQ(
            modelOf(readBoth(read.saved)).findTable("DB", "Item").findByID(3).asString("Code"),
            c.read)
            << c.code;
    }
}

// A name holding only U+FEFF is a name like any other: it reads, saves and reads back the same.
TEST(ReaderStrictness, NamesAreReadAsTheCodePointsTheyHold)
{
    const QByteArray names = document(
        R"({"name": "\ufeff", "fields": [{"name": "\ufeffCode", "type": "string"},
 {"name": "Code", "type": "string"}], "records": [{"id": 1, "values": {"\ufeffCode": "b",
 "Code": "c"}, "expressions": {"\ufeffcode": "\ufeff1"}}]},
 {"name": "Extra"}, {"name": "\ufeffExtra"}, {"name": "\ufeff\ufeffExtra"})");
    const Outcome read = readBoth(names);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const TDXModel model = modelOf(read);
    ASSERT_EQ(model.database(0).tableCount(), 4);
    const TDXTable bom = model.findTable("DB", kBom);
    ASSERT_FALSE(bom.isNull());
    EXPECT_EQ(bom.fieldDef(0).name, kBom + "Code");
    EXPECT_EQ(bom.records(0).asString(kBom + "Code"), "b");
    EXPECT_EQ(bom.records(0).asString("Code"), "c");
    EXPECT_EQ(bom.records(0).expression(kBom + "Code"), kBom + "1");
    EXPECT_TRUE(bom.records(0).expression("Code").isEmpty());
    EXPECT_EQ(model.database(0).table(2).name(), kBom + "Extra");
    EXPECT_EQ(model.database(0).table(3).name(), kBom + kBom + "Extra");

    const Outcome again = readBoth(read.saved);
    ASSERT_TRUE(again.error.isEmpty()) << again.error.toStdString();
    EXPECT_EQ(again.saved, read.saved);
}

TEST(ReaderStrictness, AKeyWithAByteOrderMarkNamesNoOtherField)
{
    for (const char *key : {"\\ufeffCode", "\xEF\xBB\xBF"
                                           "Code"}) {
        const Outcome read = readBoth(items(record(QByteArray("\"") + key + R"(": "x")")), key);
        EXPECT_TRUE(read.error.startsWith("databases[0].tables[0].records[1].values." + kBom +
                                          "Code: unknown field \"" + kBom + "Code\""))
            << key << ": " << read.error.toStdString();
    }
}

// A byte order mark may open the file (editors add one); it is not part of the document.
TEST(ReaderStrictness, AByteOrderMarkBeforeTheDocumentIsSkipped)
{
    const QByteArray plain = items(record(R"("Code": "c")"));
    const Outcome read = readBoth("\xEF\xBB\xBF" + plain);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.saved, readBoth(plain).saved);
    // Only one, and only at the very start.
    EXPECT_EQ(readBoth("\xEF\xBB\xBF\xEF\xBB\xBF" + plain).error.toStdString(),
              "malformed JSON: not a JSON value (line 1, column 2)");
    EXPECT_EQ(readBoth(" \xEF\xBB\xBF" + plain).error.toStdString(),
              "malformed JSON: not a JSON value (line 1, column 2)");
    // Places count from the document's first byte, the mark being one character of line 1.
    EXPECT_EQ(readBoth("\xEF\xBB\xBF" + items(record(R"("Code": 1)"))).error.toStdString(),
              "databases[0].tables[0].records[1].values.Code: expected string value for field "
              "\"Code\", found a number (line 7, column 30)");
}

// Every raw byte below 0x20 is refused at its own place, wherever it falls in a text: in a value
// the shortcut would take, in a key and in a name the parser reads.
TEST(ReaderStrictness, RawControlBytesAreRefusedAtEveryOffset)
{
    constexpr int kLength = 48;
    const struct {
        QByteArray prefix, suffix;
    } places[] = {{R"({"id": 3, "values": {"Code": ")", R"("}})"},
                  {R"({"id": 3, "values": {")", R"(": "x"}})"},
                  {R"({"id": 3, "tables": {")", R"(": []}})"}};
    for (const auto &place : places) {
        const QByteArray &prefix = place.prefix;
        for (int byte = 0; byte < 0x20; ++byte) {
            for (int at = 0; at < kLength; ++at) {
                QByteArray text(kLength, 'x');
                text[at] = char(byte);
                const QByteArray json = items(prefix + text + place.suffix);
                const std::string what = prefix.toStdString() + " byte " + std::to_string(byte) +
                                         " at " + std::to_string(at);
                const QString expected =
                    QStringLiteral("malformed JSON: ") +
                    (byte == 0 ? QStringLiteral("a raw NUL character")
                               : QStringLiteral("a raw control character U+00") +
                                     QString::number(byte, 16).rightJustified(2, '0').toUpper() +
                                     QStringLiteral(" inside a text")) +
                    QStringLiteral(" (line 7, column %1)").arg(prefix.size() + at + 1);
                EXPECT_EQ(readBoth(json, what, {7}).error, expected) << what;
                if (HasFailure())
                    return;
            }
        }
    }
}

// Layouts go through the same strict check before Qt's parser sees them.
TEST(ReaderStrictness, LayoutsRefuseRawControlBytesToo)
{
    for (int byte = 0x01; byte < 0x20; ++byte) {
        for (int at = 0; at < 48; ++at) {
            QByteArray text(48, 'x');
            text[at] = char(byte);
            QString error;
            EXPECT_EQ(host::parseGridLayout(R"({"title": ")" + text + "\"}", &error), nullptr);
            const QString hex = QString::number(byte, 16).toUpper().rightJustified(4, '0');
            EXPECT_EQ(error, QStringLiteral("malformed JSON: a raw control character U+%1 inside "
                                            "a text (line 1, column %2)")
                                 .arg(hex)
                                 .arg(12 + at))
                << byte << " at " << at << ": " << error.toStdString();
            if (HasFailure())
                return;
        }
    }
}

TEST(ReaderStrictness, EscapedControlCharactersAreTexts)
{
    const Outcome read = readBoth(items(record(R"("Code": "\u0019\u001a\u001F\u0000")")));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(third(read).asString("Code"), QString::fromUtf16(u"\x19\x1a\x1f\0", 4));
}

// ---- Numbers -------------------------------------------------------------------------------

// The number's text decides whether it is whole, not the double it rounds to.
TEST(ReaderStrictness, IntegersAndIdsMustBeWholeNumbers)
{
    const struct {
        const char *number;
        int whole; // 0: refused
    } cases[] = {
        {"1.0000000000000001", 0},
        {"2147483646.9999999999", 0},
        {"0.5", 0},
        {"15e-1", 0},
        {"1e-400", 0},
        {"1.00000000000000000000000000000000000001", 0},
        {"2147483648", 0},
        {"2147483647.5e0", 0},
        {"1.0", 1},
        {"1.5e1", 15},
        {"1500e-2", 15},
        {"0.002e3", 2},
        {"2147483647.000", 2147483647},
        {"21474836470e-1", 2147483647},
        {"1e2", 100},
        {"100000000000000000000e-20", 1},
    };
    for (const auto &c : cases) {
        const QByteArray number(c.number);
        const Outcome asField = readBoth(items(record(R"("PID": )" + number)), c.number);
        const Outcome asId = readBoth(items(R"({"id": )" + number + "}"), c.number);
        if (c.whole == 0) {
            EXPECT_EQ(asField.error.toStdString(),
                      "databases[0].tables[0].records[1].values.PID: expected integer value for "
                      "field \"PID\", found " +
                          number.toStdString() + " (line 7, column 29)");
            EXPECT_EQ(asId.error.toStdString(),
                      "databases[0].tables[0].records[1]: \"id\" must be a positive integer, "
                      "found " +
                          number.toStdString() + " (line 7, column 8)");
            continue;
        }
        ASSERT_TRUE(asField.error.isEmpty()) << c.number << ": " << asField.error.toStdString();
        EXPECT_EQ(third(asField).asInteger("PID"), c.whole) << c.number;
        ASSERT_TRUE(asId.error.isEmpty()) << c.number << ": " << asId.error.toStdString();
        ASSERT_FALSE(asId.maxIds.empty());
        EXPECT_EQ(asId.maxIds.front(), std::max(c.whole, 9)) << c.number;
    }
}

TEST(ReaderStrictness, TinyFloatsReadAsTheNearestDouble)
{
    const QByteArray zeros = "0." + QByteArray(400, '0') + "1";
    const struct {
        QByteArray number;
        double read;
    } cases[] = {
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"2.4703282292062327e-324", 0.0},
        {"2.4703282292062328e-324", 4.9406564584124654e-324},
        {"1e-310", 1e-310},
        {zeros, 0.0},
        {"-" + zeros + "e-99999999999999999999", -0.0},
        {"0.000000000123456789", 1.23456789e-10},
        {"0.0000000001234567891", 1.234567891e-10},
        {"1234567890123456789", 1234567890123456789.0},
        {"0.1234567890123456789", 0.1234567890123456789},
        {"9007199254740993.0", 9007199254740992.0},
    };
    for (const auto &c : cases) {
        const Outcome read =
            readBoth(items(record(R"("Qty": )" + c.number)), c.number.left(40).toStdString());
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        const double value = third(read).asFloat("Qty");
        EXPECT_EQ(std::memcmp(&value, &c.read, sizeof value), 0)
            << c.number.left(40).toStdString() << " read as " << value;
    }
}

TEST(ReaderStrictness, OnlyNumbersBeyondTheDoubleRangeAreRefused)
{
    const char *const cases[] = {"1.8e308", "-1.8e308", "1e309",
                                 "17976931348623159077293051907890247336179769789423065727343008"
                                 "11577326758055009631327084773224075360211201138798713933576587"
                                 "89768814416622492847430639474124377767893424865485276302219601"
                                 "24609411945308295208500576883815068234246288147391311054082723"
                                 "7163350510684586298239947245938479716304835356329624224137216"};
    for (const char *number : cases) {
        const std::string error =
            readBoth(items(record(QByteArray(R"("Qty": )") + number)), number).error.toStdString();
        EXPECT_NE(error.find("too large for a"), std::string::npos) << error;
        EXPECT_NE(error.find("(line 7, column 29)"), std::string::npos) << error;
    }
    const Outcome largest = readBoth(items(record(R"("Qty": 1.7976931348623157e308)")));
    EXPECT_TRUE(largest.error.isEmpty()) << largest.error.toStdString();
}

} // namespace

// ---- Records as the shortcut takes them apart ------------------------------------------------

// The shortcut tries the key that followed last time first; a key that is a prefix of that one,
// or has it as a prefix, is still read into its own field (short keys compared in words, long
// ones byte by byte).
TEST(ReaderRecords, AKeyThatIsAPrefixOfTheExpectedOneIsItsOwnField)
{
    const QByteArray longName = "AFieldNameLongerThanTheThirtyTwoBytesCompared";
    const QByteArray json = document(R"({"name": "Item", "fields": [
{"name": "BaseAmount_2", "type": "integer"}, {"name": "BaseAmount_2Expr", "type": "integer"},
{"name": ")" + longName + R"(", "type": "integer"},
{"name": ")" + longName + R"(Expr", "type": "integer"}],
"records": [
{"id": 1, "values": {"BaseAmount_2Expr": 11, "BaseAmount_2": 12, ")" +
                                     longName + R"(Expr": 13, ")" + longName + R"(": 14}},
{"id": 2, "values": {"BaseAmount_2": 21}},
{"id": 3, "values": {"BaseAmount_2": 31, ")" +
                                     longName + R"(": 32}},
{"id": 4, "values": {"BaseAmount_2Expr": 41}},
{"id": 5, "values": {"BaseAmount_2": 51, ")" +
                                     longName + R"(Expr": 52}}]})");
    const Outcome read = readBoth(json);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const TDXTable table = modelOf(read).findTable("DB", "Item");
    // Each record after the first names a prefix of the key read last time at its place, or a
    // key that has that one as its prefix; 0 is null.
    const int expected[5][4] = {
        {12, 11, 14, 13}, {21, 0, 0, 0}, {31, 0, 32, 0}, {0, 41, 0, 0}, {51, 0, 0, 52}};
    for (int r = 0; r < 5; ++r) {
        for (int f = 0; f < 4; ++f) {
            const TDXRecord record = table.records(r);
            const QString name = table.fieldDef(f).name;
            EXPECT_EQ(record.isNull(name) ? 0 : record.asInteger(name), expected[r][f])
                << "record " << r << ", field " << f;
        }
    }
}

TEST(ReaderRecords, ANullBooleanInAPrettyPrintedRecordStaysNull)
{
    const Outcome read = readBoth(items(R"({
  "id": 3,
  "values": {
    "Done": null,
    "Code": "c"
  }
})"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_TRUE(third(read).isNull("Done"));
    EXPECT_EQ(third(read).asString("Code"), "c");
}

// Dense ids are marked in a bit set, sparse ones in a hash set: both refuse a second one.
TEST(ReaderRecords, DuplicateIdsAreRefusedAtEverySize)
{
    for (const char *id : {"3", "67108863", "67108864", "67108928", "2147483647"}) {
        const QByteArray twice = R"({"id": )" + QByteArray(id) + R"(},
{"id": )" + QByteArray(id) + "}";
        EXPECT_EQ(readBoth(items(twice), id).error.toStdString(),
                  "databases[0].tables[0].records[2]: duplicate id " + std::string(id) +
                      " (first at databases[0].tables[0].records[1]) (line 8, column 8)");
        const QByteArray apart = R"({"id": )" + QByteArray(id) + R"(}, {"id": 67108865})";
        EXPECT_TRUE(readBoth(items(apart), id).error.isEmpty()) << id;
    }
}

// A file cut off anywhere inside a key stops at the end of the text.
TEST(ReaderRecords, AFileCutOffInsideAKeyEndsThere)
{
    const QByteArray whole = items(record(R"("Code": "c", "Qty": 2)"));
    const int from = whole.indexOf(R"({"id": 3)");
    for (int cut = from; cut < whole.indexOf(R"(: 2)"); ++cut) {
        if (whole.at(cut - 1) != '"' && whole.at(cut) != '"' && !std::isalpha(whole.at(cut)))
            continue; // not inside nor at the edge of a key
        const QByteArray head = whole.left(cut);
        EXPECT_EQ(readBoth(head, head.mid(from).toStdString()).error.toStdString(),
                  "malformed JSON: the text ends inside the document (line 7, column " +
                      std::to_string(cut - from + 1) + ")");
    }
}

// A fault at a literal names the literal's own line and column, wherever the parser stands.
TEST(ReaderRecords, AFaultAtALiteralNamesItsPlace)
{
    const struct {
        const char *record;
        const char *fault; // ending in the place
    } cases[] = {
        {"{\"id\": 3, \"values\": {\"Code\": true}}",
         "values.Code: expected string value for field \"Code\", found a boolean (line 7, "
         "column 30)"},
        {"{\"id\": 3, \"values\": {\"Code\":\n   false\n}}",
         "values.Code: expected string value for field \"Code\", found a boolean (line 8, "
         "column 4)"},
        {"{\"id\": 3, \"values\": {\"Qty\": false }}",
         "values.Qty: expected float value for field \"Qty\", found a boolean (line 7, column "
         "29)"},
        {"{\"id\": 3, \"values\": {\"ItemID\":null}}",
         "values.ItemID: the key field must hold the record id (line 7, column 31)"},
        {"{\"id\": 3, \"values\": {\"ItemID\":\n\tnull }}",
         "values.ItemID: the key field must hold the record id (line 8, column 2)"},
        {"{\"id\": true}", "\"id\" must be a positive integer, found a boolean (line 7, column 8)"},
        {"{\"id\":\nnull}", "\"id\" must be a positive integer, found null (line 8, column 1)"},
        {"{\"id\": 3, \"values\": {\"PID\": true, \"Code\": \"c\"}}",
         "values.PID: expected integer value for field \"PID\", found a boolean (line 7, column "
         "29)"},
    };
    for (const auto &c : cases) {
        const std::string error = readBoth(items(c.record), c.record).error.toStdString();
        const std::string expected = std::string("databases[0].tables[0].records[1]") +
                                     (c.fault[0] == 'v' ? "." : ": ") + c.fault;
        EXPECT_EQ(error, expected) << c.record;
    }
}
