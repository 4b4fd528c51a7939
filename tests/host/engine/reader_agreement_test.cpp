// The project reader with and without its shortcut for plain records, and from a file in small
// pieces: the same model, or the
// same refusal word for word, for every sample, every fuzz corpus file, faults placed in records
// the shortcut would take, and random damage to a file of plain records.

#include "tests/host/engine/reader_paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <random>

namespace {

// All readers agree on json; answers whether it was read. Large or many documents are read in
// pieces of fewer sizes, to keep the suite quick: each piece is a read of the file.
bool agree(const QByteArray &json, const std::string &what,
           const std::vector<qint64> &pieceSizes = readerpaths::everyBoundary())
{
    return readerpaths::readBoth(json, what, pieceSizes).error.isEmpty();
}

// A table of plain records: the first spells every key once, so the shortcut takes the rest.
QByteArray plainTable(const QByteArray &third)
{
    return R"({"format": "TDX", "version": 1, "databases": [{"name": "DB", "tables": [
 {"name": "Item", "fields": [{"name": "ItemID", "type": "integer", "kind": "system"},
  {"name": "PID", "type": "integer"}, {"name": "Qty", "type": "float"},
  {"name": "Done", "type": "boolean"}, {"name": "Code", "type": "string"},
  {"name": "Parts", "type": "table", "fields": [{"name": "Code", "type": "string"}]}],
  "records": [
  {"id": 1, "values": {"ItemID": 1, "PID": 0, "Qty": 1.5, "Done": true, "Code": "a", "Parts": null}},
  {"id": 2, "values": {"PID": 1, "Qty": -2e3, "Done": false, "Code": "b"}},
  )" + third +
           R"(,
  {"id": 9, "values": {"Code": "z"}}]}]}]})";
}

TEST(ReaderAgreementTest, FaultsInRecordsTheShortcutTakes)
{
    const char *const thirds[] = {
        R"({"id": 3, "values": {"Code": "c"}})",
        R"({"id": 3})",
        R"({"id": 3, "values": {}})",
        R"({"id": 3, "values": {"Code": "", "Qty": null, "Done": null}})",
        R"({"id": 3, "values": {"ItemID": 3, "Qty": 1.0e2, "PID": 1e1}})",
        R"({  "id"  :  3 ,  "values" : { "Code" :"c" ,"Qty":0 } })",
        R"({"id": 3, "values": {"code": "other spelling"}})",
        R"({"id": 3, "values": {"Code": "c\u00e9\n"}})",
        R"({"id": 3, "values": {"Code": "现浇"}})",
        R"({"id": 3, "values": {"Code": "c"}, "expressions": {"Qty": "=1"}})",
        R"({"id": 3, "values": {"Code": "c"}, "tables": {"Parts": [{"id": 4, "values": {"Code": "p"}}]}})",
        R"({"values": {"Code": "c"}, "id": 3})",
        // Faults: every one must be refused with the words of the reader without the shortcut.
        R"({"id": 2, "values": {"Code": "duplicate id"}})",
        R"({"id": 0})",
        R"({"id": -3})",
        R"({"id": 3.5})",
        R"({"id": 03})",
        R"({"id": 3, "values": {"ItemID": 4}})",
        R"({"id": 3, "values": {"ItemID": null}})",
        R"({"id": 3, "values": {"Code": "c", "Code": "d"}})",
        R"({"id": 3, "values": {"Code": "c", "CODE": "d"}})",
        R"({"id": 3, "values": {"Nope": 1}})",
        R"({"id": 3, "values": {"Code": 1}})",
        R"({"id": 3, "values": {"Qty": "1"}})",
        R"({"id": 3, "values": {"Qty": 1e999}})",
        R"({"id": 3, "values": {"PID": 1.5}})",
        R"({"id": 3, "values": {"PID": 99999999999}})",
        R"({"id": 3, "values": {"Done": 1}})",
        R"({"id": 3, "values": {"Parts": 1}})",
        R"({"id": 3, "values": {"Qty": 1.}})",
        R"({"id": 3, "values": {"Qty": -}})",
        R"({"id": 3, "values": {"Qty": +1}})",
        R"({"id": 3, "values": {"Done": tru}})",
        R"({"id": 3, "values": {"Done": truex}})",
        R"({"id": 3, "values": {"Code": "c",}})",
        R"({"id": 3, "values": {"Code" "c"}})",
        R"({"id": 3, "values": {"Code": "tab	inside"}})",
        "{\"id\": 3, \"values\": {\"Code\": \"\xff\"}}",
        "{\"id\": 3, \"values\": {\"Code\": \"\xed\xa0\x80\"}}",
        R"({"id": 3, "values": {"Code": "\ud800"}})",
        R"({"id": 3, "values": {"Code": "c"}},)",
        R"({"id": 3, "values": {"Code": "c"}} x)",
        R"({"id": 3, "values": {"Code": "c"}, "id": 4})",
        R"({"id": 3, "values": {"Code": "c"}, "other": 1})",
        R"({"id": 3, "values": [1]})",
        R"({"id": 3 "values": {}})",
        R"({"id": 3, "values": {"Code": "c"}})",
    };
    int read = 0;
    for (const char *third : thirds)
        read += agree(plainTable(third), third);
    EXPECT_GT(read, 5);
    EXPECT_LT(read, int(std::size(thirds)));
}

// Numbers and texts at the edges of the shortcut's own conversions: the digits gathered while
// scanning against a full conversion, and texts checked eight bytes at a time.
TEST(ReaderAgreementTest, NumbersAndTextsAtTheEdgesOfTheShortcut)
{
    const struct {
        const char *values;
        bool read;
    } cases[] = {
        {R"("Qty": 0.3, "PID": 2147483647)", true},
        {R"("Qty": 0.30000000000000004, "PID": -2147483648)", true},
        {R"("Qty": 9007199254740992.5, "PID": -0)", true},
        {R"("Qty": 9007199254740993, "PID": 1.0)", true},
        {R"("Qty": 1.2345678901234567890123)", true},
        {R"("Qty": 0.0000000000000000000001)", true},
        {R"("Qty": 0.00000000000000000000001)", true},
        {R"("Qty": -0.0)", true},
        {R"("Qty": 0.9007199254740992)", true},
        {R"("Qty": -123456.789)", true},
        {R"("Qty": 2.5E+3)", true},
        {R"("Qty": 4503599627370497.5)", true},
        {R"("Qty": 12345678901234567890123)", true},
        {R"("PID": 2147483648)", false},
        {R"("PID": 00)", false},
        {R"("Code": "abcdefghijklmnopqrstuvwxyz0123456789")", true},
        {R"("Code": "abcdefgh")", true},
        {"\"Code\": \"\xf0\x9f\x98\x80 smile \xc3\xa9t\xc3\xa9 \xe7\x8e\xb0\"", true},
        {R"("Code": "abcdefgh\n")", true},
        {"\"Code\": \"abcdefg\x01\"", false},
        {"\"Code\": \"abcdefg\xc0\xaf\"", false},
        {"\"Code\": \"\xe0\x80\x80\"", false},
        {"\"Code\": \"\xf4\x90\x80\x80\"", false},
        {"\"Code\": \"\xf5\x80\x80\x80\"", false},
        {"\"Code\": \"abcdefgh\xe4\xb8\"", false},
        {"\"Code\": \"\xc3\"", false},
        {R"("Cod": "prefix of a key")", false},
        {R"("Codex": "longer than a key")", false},
    };
    for (const auto &c : cases) {
        const QByteArray third = QByteArray(R"({"id": 3, "values": {)") + c.values + "}}";
        EXPECT_EQ(agree(plainTable(third), c.values), c.read) << c.values;
    }
}

TEST(ReaderAgreementTest, SamplesAndCorpora)
{
    for (const char *folder : {HLJ_SOURCE_DIR "/data", HLJ_SOURCE_DIR "/fuzz/corpus"}) {
        QDirIterator it(QString::fromUtf8(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            agree(testsupport::readAll(path), path.toStdString(), {7, 509});
        }
    }
}

// A document whose members wait for others at every level (databases before the format, records
// before their table's fields, so their ranges are read again from the file), with plain records
// between ones the parser reads: texts of one- to four-byte UTF-8, escapes of every kind,
// expressions and sub-tables. Read in pieces from one byte to several records, and then with a
// fault in its last record, whose place is worked out from the file read again.
TEST(ReaderAgreementTest, PiecesCutTheDocumentAnywhere)
{
    QByteArray records;
    const char *const texts[] = {"plain",
                                 "\xe7\x8e\xb0\xe6\xb5\x87",
                                 R"(\u00e9\n\t\\\")",
                                 "\xf0\x9f\x98\x80 x",
                                 R"(\ud83d\ude00)",
                                 R"(a\/b)",
                                 "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"};
    for (int i = 1; i <= 120; ++i) {
        const QByteArray id = QByteArray::number(i);
        QByteArray record = R"({"id": )" + id + R"(, "values": {"Code": ")" +
                            QByteArray(texts[i % 7]).repeated(1 + i % 5) + R"(", "Qty": )" +
                            QByteArray::number(i * 0.25) + "}";
        if (i % 11 == 0)
            record += R"(, "expressions": {"Qty": "=1+)" + id + R"("})";
        if (i % 13 == 0)
            record += R"(, "tables": {"Parts": [{"id": 1, "values": {"Code": "p\u0041"}}]})";
        records += (i > 1 ? ",\n  " : "") + record + "}";
    }
    const auto document = [&records](const QByteArray &last) {
        return R"({"databases": [{"tables": [{"records": [
  )" + records +
               last +
               R"(], "name": "Item", "fields": [{"name": "ItemID", "type": "integer", "kind": "system"},
  {"name": "Qty", "type": "float"}, {"name": "Code", "type": "string"},
  {"name": "Parts", "type": "table", "fields": [{"name": "Code", "type": "string"}]}]}],
  "name": "DB"}], "format": "TDX", "version": 1})";
    };
    const std::vector<qint64> sizes{1, 2, 7, 64, 509, 4096};
    EXPECT_TRUE(agree(document(QByteArray()), "whole", sizes));
    for (const char *last :
         {R"(, {"id": 7})", ", {\"id\": 121, \"values\": {\"Code\": \"\xe7\x8e\"}}",
          R"(, {"id": 121, "values": {"Code": "\ud800"}})",
          R"(, {"id": 121, "values": {"Qty": "1"}})"})
        EXPECT_FALSE(agree(document(last), last, sizes)) << last;
}

// Bytes overwritten, dropped or doubled at random places of a file of plain records.
TEST(ReaderAgreementTest, RandomDamage)
{
    const QByteArray base = plainTable(R"({"id": 3, "values": {"Code": "c", "Qty": 7}})");
    const QByteArray alphabet = R"( {}[]:,"\0123456789.eE+-tfnul)";
    std::mt19937 random(5);
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = base;
        for (int k = 1 + int(random() % 3); k > 0; --k) {
            const int at = int(random() % unsigned(damaged.size()));
            const char c = alphabet.at(int(random() % unsigned(alphabet.size())));
            switch (random() % 3) {
            case 0:
                damaged[at] = c;
                break;
            case 1:
                damaged.remove(at, 1);
                break;
            default:
                damaged.insert(at, c);
                break;
            }
        }
        read += agree(damaged, damaged.toStdString(), {5, 29});
        if (HasFailure())
            return;
    }
    EXPECT_GT(read, 0);
}

} // namespace
