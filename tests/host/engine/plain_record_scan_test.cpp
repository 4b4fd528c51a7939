// The byte scanners of the reader's shortcut for plain records, each on its own, and the stream
// of pieces the reader and the shortcut read.

#include "host/util/json_scan.h"
#include "host/engine/internal/document_stream.h"
#include "host/engine/internal/plain_record_scan.h"
#include "host/engine/save_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>

namespace {

using namespace host::engine;

// The bytes as the reader holds a text: a NUL and room behind them.
QByteArray held(const QByteArray &bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + host::json::kRoomBehind);
    text.append(bytes);
    return text;
}

// A file in pieces of three bytes reads as its bytes, with places counted from its start, and
// keeping bytes ahead carries the unread ones over into the next piece.
TEST(PieceStream, ReadsAFileThroughPiecesAsItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(path, "abcdefghij"));
    host::InputFile input(path, 100);
    ASSERT_TRUE(input.open().ok());
    const DocumentBytes bytes(input, 3);
    PieceBuffer buffer(bytes);
    PieceStream stream(buffer, 1);
    EXPECT_EQ(stream.Take(), 'b');
    EXPECT_EQ(stream.Take(), 'c');
    EXPECT_EQ(stream.Take(), 'd'); // the second piece
    stream.keepAhead(3);
    EXPECT_EQ(QByteArray(stream.at(), int(stream.end() - stream.at())), "efg");
    stream.moveTo(stream.at() + 1);
    PieceStream copy = stream; // as rapidjson copies it: one buffer
    EXPECT_EQ(copy.Take(), 'f');
    EXPECT_EQ(stream.Tell(), 5u);
    stream = copy;
    QByteArray rest;
    while (!stream.atEnd())
        rest += stream.Take();
    EXPECT_EQ(rest, "ghij");
    EXPECT_EQ(stream.Tell(), 10u);
    EXPECT_EQ(stream.Peek(), '\0');
    EXPECT_EQ(bytes.whole(), "abcdefghij");
}

TEST(PlainRecordScan, NumbersEndWhereTheGrammarSays)
{
    const struct {
        const char *text;
        int end; // -1: not a number
        int count, fraction;
        bool exponent;
    } cases[] = {
        {"0,", 1, 1, 0, false},   {"-12.50e3}", 8, 4, 2, true},
        {"01", 1, 1, 0, false},   {"0.000000000123456789 ", 20, 19, 18, false},
        {"1E+2]", 4, 1, 0, true}, {"1.", -1, 0, 0, false},
        {"-", -1, 0, 0, false},   {"1e", -1, 0, 0, true},
        {"1e+", -1, 0, 0, true},  {".5", -1, 0, 0, false},
        {"+1", -1, 0, 0, false},
    };
    for (const auto &c : cases) {
        const QByteArray text = held(c.text);
        const scan::NumberText number = scan::scanNumber(text.constData());
        if (c.end < 0) {
            EXPECT_EQ(number.end, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(number.end, nullptr) << c.text;
        EXPECT_EQ(number.end - text.constData(), c.end) << c.text;
        EXPECT_EQ(number.count, c.count) << c.text;
        EXPECT_EQ(number.fraction, c.fraction) << c.text;
        EXPECT_EQ(number.exponent, c.exponent) << c.text;
    }
}

// The gathered digits give the same int and the same double as a full conversion of the text.
TEST(PlainRecordScan, GatheredDigitsConvertAsTheText)
{
    for (const char *text : {"0",
                             "-0",
                             "7",
                             "2147483647",
                             "-2147483648",
                             "2147483648",
                             "9999999999",
                             "12345678901",
                             "1.5",
                             "0.1",
                             "0.30000000000000004",
                             "9007199254740993",
                             "9007199254740992.5",
                             "0.000000000123456789",
                             "0.1234567890123456789",
                             "1234567890123456789",
                             "12345678901234567890",
                             "1e2",
                             "1.0",
                             "4.9e-324",
                             "0.0000000000000000000001"}) {
        const QByteArray bytes = held(text);
        const scan::NumberText number = scan::scanNumber(bytes.constData());
        ASSERT_NE(number.end, nullptr) << text;
        int gathered = 0, full = 0;
        const bool gatheredOk = number.asInt(bytes.constData(), &gathered);
        EXPECT_EQ(gatheredOk, host::json::numberAsInt(text, std::strlen(text), &full)) << text;
        if (gatheredOk) {
            EXPECT_EQ(gathered, full) << text;
        }
        double fast = 0, slow = 0;
        ASSERT_TRUE(number.asDouble(bytes.constData(), &fast)) << text;
        ASSERT_TRUE(host::json::numberAsDouble(text, std::strlen(text), &slow)) << text;
        EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << text;
    }
}

TEST(PlainRecordScan, PlainTextsEndAtTheirQuote)
{
    const struct {
        QByteArray text; // behind the opening quote
        int size;        // bytes before the closing quote; -1: not plain
        size_t units;
    } cases[] = {
        {"abc\"", 3, 3},
        {"\"", 0, 0},
        {"abcdefghijklmnopqrstuvwxyz\"", 26, 26},
        {"\xc3\xa9t\xc3\xa9\"", 5, 3},
        {"\xe7\x8e\xb0\"", 3, 1},
        {"\xf0\x9f\x98\x80\"", 4, 2},
        {"abcdefgh\\n\"", -1, 0},
        {"abcdefg\x1f\"", -1, 0},
        {"abcdefghij", -1, 0}, // the NUL at the end
        {"\xc0\xaf\"", -1, 0},
        {"\xed\xa0\x80\"", -1, 0},
        {"\xf4\x90\x80\x80\"", -1, 0},
        {"abcdefgh\xe4\xb8", -1, 0},
    };
    for (const auto &c : cases) {
        const QByteArray text = held(c.text);
        size_t units = 0;
        const char *close = scan::scanPlainText(text.constData(), &units);
        const std::string what = c.text.toHex().toStdString();
        if (c.size < 0) {
            EXPECT_EQ(close, nullptr) << what;
            continue;
        }
        ASSERT_NE(close, nullptr) << what;
        EXPECT_EQ(close - text.constData(), c.size) << what;
        EXPECT_EQ(units, c.units) << what;
    }
}

TEST(PlainRecordScan, KeysEndAtTheirQuoteOrTheText)
{
    const QByteArray plain = held("Code\": 1");
    EXPECT_EQ(scan::scanKeyText(plain.constData()), plain.constData() + 4);
    for (const char *text : {"Co\\u0064e\"", "Co\tde\"", "Cod"})
        EXPECT_EQ(scan::scanKeyText(held(text).constData()), nullptr) << text;
}

TEST(PlainRecordScan, ASpellingMatchesItsKeyOnly)
{
    const scan::KeySpelling code = scan::KeySpelling::of("Code", 4);
    const QByteArray thirtyTwo(32, 'k');
    const scan::KeySpelling longest = scan::KeySpelling::of(thirtyTwo.constData(), 32);
    const struct {
        const scan::KeySpelling &spelling;
        QByteArray key; // behind the opening quote
        bool matches;
    } cases[] = {
        {code, "Code\": 1", true},
        {code, "Codex\": 1", false},
        {code, "Cod\": 1", false},
        {code, "code\": 1", false},
        {longest, thirtyTwo + "\": 1", true},
        {longest, thirtyTwo + "k\": 1", false},
        {longest, thirtyTwo.left(31) + "\": 1", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.spelling.matches(held(c.key).constData()), c.matches) << c.key.data();
    // Spellings that cannot be compared in words never match.
    EXPECT_EQ(scan::KeySpelling::of(QByteArray(33, 'k').constData(), 33).size, -1);
    EXPECT_EQ(scan::KeySpelling::of("a\"b", 3).size, -1);
    EXPECT_EQ(scan::KeySpelling::of("a\x1f", 2).size, -1);
}

TEST(PlainRecordScan, ExpectKeyStepsOverTheColon)
{
    const QByteArray text = held("\"id\"  :\n 3");
    EXPECT_EQ(scan::expectKey(text.constData(), "\"id\""), text.constData() + 9);
    EXPECT_EQ(scan::expectKey(held("\"id\" 3").constData(), "\"id\""), nullptr);
    EXPECT_EQ(scan::expectKey(held("\"ids\": 3").constData(), "\"id\""), nullptr);
}

} // namespace
