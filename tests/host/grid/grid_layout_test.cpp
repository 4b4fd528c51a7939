/*
 * Covers the path of a grid layout from JSON text to a grid setting, back to JSON, and on to a
 * header drawn as text or HTML. The parser either returns a complete setting or returns null with
 * an error that says where the fault lies. The rendering tests build their settings with the same
 * utility calls that plugins use and compare the whole output, so borders, padding and cut
 * captions are all fixed. The last test runs the parser over the layouts in the data directory and
 * ties their file names to their frame URLs.
 */
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"

#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

using Utils = NRTBaseGridSettingUtils;

namespace {

// The sample carries several cases on purpose. The field key "ss_rate" differs in case from its
// column, the group names its first and last column in reverse, and "Cond" is hidden by its flag
// but shown by its condition. The second rule and the second table give hardly any keys, so they
// rest on defaults.
const char *const kLayout = R"({
  "frame": "nrt://job/sample",
  "fixedEditCols": 2,
  "columns": [
    {"identity": "No", "caption": "序号", "width": 40, "alignment": 2},
    {"identity": "SS_Rate", "caption": "单价", "flagText": "True", "cellKind": 1, "further": 3},
    {"identity": "SS_Accounts", "caption": "金额"},
    {"identity": "Hidden", "caption": "隐藏", "visible": false},
    {"identity": "Cond", "caption": "条件", "visible": false, "visibleCondition": "=True"}
  ],
  "tables": [
    {"refTableName": "Res", "fields": {"ss_rate": {"editField": "Rate", "display": "=Rate*2"}},
     "rules": [{"type": 0, "recordCondition": "IsNight", "fieldCondition": "Rate",
                "fontStyles": 1, "fontColor": "#FFFF0000"}, {"type": 2}]},
    {"refTableName": ""}
  ],
  "titleRows": [
    {"groups": [{"caption": "送审", "first": "SS_Accounts", "last": "SS_Rate"}], "vertical": true}
  ]
})";

// No | 送审 (A, B) | D, with C hidden inside the group's range.
std::unique_ptr<TDXGridSetting> mergedHeader()
{
    // C stands between A and B so that the group's range takes it in. A, C and D get no width and
    // keep the default of 80.
    auto s =
        testsupport::makeSetting({QStringLiteral("No"), QStringLiteral("A"), QStringLiteral("C"),
                                  QStringLiteral("B"), QStringLiteral("D")});
    Utils::changeColCaption(s.get(), QStringLiteral("No"), QStringLiteral("序号"));
    Utils::changeColCaption(s.get(), QStringLiteral("A"), QStringLiteral("单价"));
    Utils::changeColCaption(s.get(), QStringLiteral("B"), QStringLiteral("Amount"));
    Utils::setColWidth(s.get(),
                       QHash<QString, int>{{QStringLiteral("No"), 40}, {QStringLiteral("B"), 100}});
    // The order of steps matters: the title row must exist before cells can be joined in it, and
    // the vertical merge comes after the group because it takes the columns that no group covers,
    // here No and D.
    Utils::addOneTitleRow(s.get(), 0);
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("送审"), QStringLiteral("A"),
                                   QStringLiteral("B"));
    Utils::combTitleCellVertical(s.get());
    // Hidden last, when the group already spans it, so the renderers have to leave C out of the
    // span themselves.
    Utils::setColVisible(s.get(), QStringLiteral("C"), false);
    return s;
}

} // namespace

TEST(LayoutFiles, FileNameFromFrameURL)
{
    // The scheme separator and the slashes become dots while hyphens stay, so the name is a single
    // flat file name.
    EXPECT_EQ(host::layoutFileName(QStringLiteral("nrt://job/overall-service-cost")),
              QStringLiteral("nrt.job.overall-service-cost.json"));
    EXPECT_EQ(host::layoutFileName(QStringLiteral("axm://job/ys/provisional-res-detail")),
              QStringLiteral("axm.job.ys.provisional-res-detail.json"));
}

TEST(LayoutFiles, ParsesColumnsTablesRulesAndTitleRows)
{
    QString error;
    auto s = host::parseGridLayout(kLayout, &error);
    ASSERT_NE(s, nullptr) << error.toStdString();
    EXPECT_EQ(s->fixedEditCols(), 2);
    EXPECT_EQ(testsupport::columnIds(*s),
              (QStringList{"No", "SS_Rate", "SS_Accounts", "Hidden", "Cond"}));
    // "Cond" is visible because its condition "=True" outweighs visible false. "Hidden" has no
    // condition and stays out.
    EXPECT_EQ(testsupport::visibleIds(*s), (QStringList{"No", "SS_Rate", "SS_Accounts", "Cond"}));
    const KMVColSetting *no = s->colSettings()->items(0);
    EXPECT_EQ(no->caption(), QStringLiteral("序号"));
    EXPECT_EQ(no->displayWidth(), 40);
    EXPECT_EQ(no->horzAlignment(), 2);
    const KMVColSetting *rate = s->colSettings()->items(1);
    // Records whether the layout gave an alignment at all, which the number alone cannot tell. The
    // sample sets it for "No" and leaves it out for "SS_Rate".
    EXPECT_TRUE(no->alignmentChosen());
    EXPECT_FALSE(rate->alignmentChosen()); // left to what the column shows
    // The sample gives this column no width, so it gets the default.
    EXPECT_EQ(rate->displayWidth(), 80);
    EXPECT_EQ(rate->flagText(), QStringLiteral("True"));
    EXPECT_EQ(rate->cellKind(), 1);
    EXPECT_EQ(s->colSettings()->items(4)->visibleCondition(), QStringLiteral("=True"));

    ASSERT_EQ(s->tableSettings()->count(), 2);
    const KMVTableSetting *res = s->tableSettings()->items(0);
    // The JSON binds one field, yet there are five settings, one for each column. The binding
    // lands at index 1 because "ss_rate" matches "SS_Rate" without regard to case.
    EXPECT_EQ(res->fieldSettings()->count(), 5);
    EXPECT_EQ(res->fieldSettings()->items(1)->editField(), QStringLiteral("Rate"));
    EXPECT_EQ(res->fieldSettings()->items(1)->displayExpr(), QStringLiteral("=Rate*2"));
    ASSERT_EQ(res->rules()->count(), 2);
    auto *font = dynamic_cast<const KMVFontRule *>(res->rules()->items(0));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->recordCondition(), QStringLiteral("IsNight"));
    EXPECT_EQ(font->fontStyles(), 1);
    // "#FFFF0000" is read with alpha first, so it is an opaque red.
    EXPECT_EQ(font->fontColor(), 0xFFFF0000u);
    EXPECT_EQ(res->rules()->items(1)->type(), 2);
    EXPECT_NE(s->tableSettings()->find(QString()), nullptr);

    // The sample gives the group as SS_Accounts to SS_Rate; the parser puts the ends into column
    // order.
    EXPECT_EQ(testsupport::titleGroupsText(*s), QStringLiteral("送审[SS_Rate..SS_Accounts]"));
    // A vertical row merges the columns outside its groups, hidden ones included. The set holds
    // the identities in lower case, which makes lookups independent of case.
    EXPECT_EQ(s->titleRows()[0].verticallyMerged, (QSet<QString>{"no", "hidden", "cond"}));
}

TEST(LayoutFiles, JsonFormReadsBackToTheSameSetting)
{
    auto s = host::parseGridLayout(kLayout);
    ASSERT_NE(s, nullptr);
    // The order becomes SS_Rate, No, SS_Accounts. A range from first to last would now take in
    // "No" as well, so the JSON has to name the group's members one by one.
    Utils::moveCol(s.get(), QStringLiteral("No"), QStringLiteral("SS_Rate")); // splits the group
    const QJsonObject json = host::gridSettingToJson(*s);
    QString error;
    auto back = host::parseGridLayout(QJsonDocument(json).toJson(), &error);
    ASSERT_NE(back, nullptr) << error.toStdString();
    // Comparing the two JSON forms covers every value the format carries, without a comparison of
    // the setting objects.
    EXPECT_EQ(host::gridSettingToJson(*back), json);
    // Checked directly as well: a mistake made alike in writing and reading would leave both JSON
    // forms equal.
    EXPECT_EQ(back->titleRows()[0].groups[0].columns, (QStringList{"SS_Rate", "SS_Accounts"}));
}

// What the round trip alone cannot show: the JSON form holds every merge and number itself.
TEST(LayoutFiles, JsonFormKeepsTheFirstColumnsMergeAndFurtherNumbers)
{
    auto s = host::parseGridLayout(kLayout);
    ASSERT_NE(s, nullptr);
    const QJsonObject json = host::gridSettingToJson(*s);
    const QJsonArray columns = json.value("columns").toArray();
    EXPECT_EQ(columns.at(1).toObject().value("further"), QJsonValue(3));
    // A number at its default is left out of the JSON, so a written layout stays as short as one
    // made by hand.
    EXPECT_FALSE(columns.at(0).toObject().contains("further"));
    const QJsonObject row = json.value("titleRows").toArray().at(0).toObject();
    // The JSON spells the identities as the columns do and in column order, although the setting
    // keeps them as a lower-case set. Sorted output also keeps the text the same from run to run.
    EXPECT_EQ(row.value("verticallyMerged"), QJsonValue(QJsonArray{"No", "Hidden", "Cond"}));
    auto back = host::parseGridLayout(QJsonDocument(json).toJson());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->colSettings()->items(1)->further(), 3);
    EXPECT_EQ(back->titleRows()[0].verticallyMerged, s->titleRows()[0].verticallyMerged);
}

struct BadLayout {
    // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
    // digits or underscores.
    const char *name;
    const char *json;
    const char *reason; // part of the error text
};

// Carries no state: one test body runs for each entry in the table below, so a new fault needs
// just a new entry.
class BadLayouts : public ::testing::TestWithParam<BadLayout> {};

TEST_P(BadLayouts, AnswerNullWithAReason)
{
    QString error;
    EXPECT_EQ(host::parseGridLayout(GetParam().json, &error), nullptr);
    // The reason is a fragment of the message. Cases that quote a path and position fix those as
    // well, while the shorter ones leave the rest of the wording free.
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().reason))) << error.toStdString();
}

// Positions count lines and columns from 1. A bad key is reported at its opening quote, a bad
// value at the value, and a missing key at the brace of its object. In "duplicateKey" the second
// line has two spaces and the ten characters of "width":1, so the second key starts at column 13.
// The limit of fixedEditCols is the number of columns, hence 0 to 1 with one column and 0 to 0
// with none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayouts,
    ::testing::Values(
        BadLayout{"notJson", "{", "malformed JSON"}, BadLayout{"array", "[]", "JSON object"},
        BadLayout{"noColumns", "{}", "\"columns\" missing"},
        BadLayout{"noIdentity", R"({"columns":[{"caption":"x"}]})", "columns[0]"},
        BadLayout{"duplicate", R"({"columns":[{"identity":"A"},{"identity":"a"}]})",
                  "duplicate identity"},
        BadLayout{"widthType", R"({"columns":[{"identity":"A","width":"wide"}]})",
                  "\"width\" must be an integer"},
        BadLayout{"unknownField",
                  R"({"columns":[{"identity":"A"}],"tables":[{"refTableName":"T",
                      "fields":{"B":{"editField":"x"}}}]})",
                  "no such column"},
        BadLayout{"noTableName", R"({"columns":[],"tables":[{}]})", "refTableName"},
        BadLayout{"badColor",
                  R"({"columns":[],"tables":[{"refTableName":"T","rules":[{"fontColor":"red"}]}]})",
                  "fontColor"},
        BadLayout{"groupColumn",
                  R"({"columns":[{"identity":"A"}],"titleRows":[{"groups":[{"caption":"G",
                      "first":"A","last":"Z"}]}]})",
                  "no such column \"Z\""},
        BadLayout{"twoGroups",
                  R"({"columns":[{"identity":"A"}],"titleRows":[{"groups":[
                      {"caption":"G","first":"A","last":"A"},{"caption":"H","first":"A","last":"A"}]}]})",
                  "two groups"},
        // Strict JSON, known keys and values in range, each with its line and column.
        BadLayout{"duplicateKey",
                  "{\"columns\":[{\"identity\":\"A\",\n  \"width\":1,\"width\":2}]}",
                  "columns[0].width: duplicate key \"width\" (line 2, column 13)"},
        BadLayout{"unknownEscape", R"({"columns":[{"identity":"\a"}]})",
                  "unknown escape \\a (line 1, column 26)"},
        BadLayout{"misspeltKey", "{\"columns\":[\n {\"identity\":\"A\", \"widht\":90}]}",
                  "columns[0]: unknown key \"widht\" (line 2, column 19)"},
        BadLayout{"misspeltTopKey", R"({"columns":[],"titlerows":[]})",
                  "unknown key \"titlerows\" (line 1, column 15)"},
        BadLayout{"misspeltGroupKey",
                  R"({"columns":[{"identity":"A"}],"titleRows":[{"groups":[{"frist":"A"}]}]})",
                  "titleRows[0].groups[0]: unknown key \"frist\" (line 1, column 56)"},
        BadLayout{"alignment", R"({"columns":[{"identity":"A","alignment":99}]})",
                  "columns[0]: \"alignment\" must be from 0 to 3, found 99 (line 1, column 41)"},
        BadLayout{"cellKind", R"({"columns":[{"identity":"A","cellKind":-1}]})",
                  "\"cellKind\" must be from 0 to 2, found -1"},
        BadLayout{"width", R"({"columns":[{"identity":"A","width":100000}]})",
                  "\"width\" must be from 0 to 10000, found 100000"},
        BadLayout{"fixedEditColsNegative", R"({"fixedEditCols":-5,"columns":[{"identity":"A"}]})",
                  "\"fixedEditCols\" must be from 0 to 1, found -5 (line 1, column 18)"},
        BadLayout{"fixedEditColsHuge", R"({"fixedEditCols":1000000,"columns":[]})",
                  "\"fixedEditCols\" must be from 0 to 0, found 1000000"},
        // A fault further in names its own element.
        BadLayout{"laterColumn",
                  "{\"columns\":[\n {\"identity\":\"A\"},\n {\"identity\":\"B\"},\n"
                  " {\"identity\":\"C\", \"width\":\"wide\"}]}",
                  "columns[2]: \"width\" must be an integer (line 4, column 27)"},
        BadLayout{"fieldBinding",
                  "{\"columns\":[{\"identity\":\"A\"},{\"identity\":\"B\"}],\n"
                  "\"tables\":[{\"refTableName\":\"T\",\"fields\":{\n"
                  "  \"A\":{\"editField\":\"x\"},\n  \"B\":{\"editField\":7}}}]}",
                  "tables[0].fields.B: \"editField\" must be a string (line 4, column 20)"},
        BadLayout{"fieldBindingColumn",
                  "{\"columns\":[{\"identity\":\"A\"}],\n"
                  "\"tables\":[{\"refTableName\":\"T\",\"fields\":{\n"
                  "  \"A\":{},\n  \"Z\":{}}}]}",
                  "tables[0].fields.Z: no such column (line 4, column 7)"},
        BadLayout{"groupWithoutLast",
                  R"({"columns":[{"identity":"A"}],"titleRows":[{"groups":[{"caption":"G",
                      "first":"A"}]}]})",
                  "titleRows[0].groups[0]: \"last\" missing (line 1, column 55)"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LayoutFiles, LoadsFromAFileAndReportsAMissingOne)
{
    // Removes the directory and the file in it when the test ends, even after a failed ASSERT.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("layout.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLayout);
    // Closing flushes the buffer. The loader opens the file again by its path and might otherwise
    // read it empty or cut short.
    file.close();
    EXPECT_NE(host::loadGridLayout(path), nullptr);

    QString error;
    EXPECT_EQ(host::loadGridLayout(dir.filePath(QStringLiteral("none.json")), &error), nullptr);
    // The message must name the file, since the parser's own errors speak just of positions in the
    // text.
    EXPECT_TRUE(error.contains(QStringLiteral("none.json")));
}

TEST(HeaderRendering, DisplayWidthFollowsTheEastAsianWidthProperty)
{
    // Widths are counted in character cells, not in QString units. "送审" has length 2 but fills 4
    // cells, while the character U+20000 takes two UTF-16 units and fills 2 cells.
    const struct {
        QString text;
        int width;
    } cases[] = {
        {QStringLiteral("abc"), 3},
        {QStringLiteral("送审"), 4},
        {QStringLiteral("（元）"), 6}, // fullwidth parentheses
        {QStringLiteral("a金b"), 4},
        {QStringLiteral("한글"), 4},           // Hangul syllables
        {QStringLiteral("ｶﾅ"), 2},             // halfwidth katakana
        {QStringLiteral("e\u0301"), 1},        // a combining accent takes no column
        {QStringLiteral("a\u200Bb"), 2},       // nor does a zero-width space
        {QString::fromUcs4(U"\U00020000"), 2}, // beyond the basic plane
        {QStringLiteral("±×"), 2},             // ambiguous width counts one
    };
    for (const auto &c : cases)
        EXPECT_EQ(host::displayWidth(c.text), c.width) << qPrintable(c.text);
}

TEST(HeaderRendering, ElidingCutsToTheWidthAndMarksTheCut)
{
    // Text exactly as wide as the limit stays whole, since an ellipsis is needed just where
    // something is cut.
    EXPECT_EQ(host::elideToWidth(QStringLiteral("Amount"), 6), QStringLiteral("Amount"));
    // The ellipsis takes one cell of the limit, which leaves three for "Amo". In the next case
    // three cells hold 计 (2), but 算 would need a fourth, so the result is 3 wide and not 4.
    EXPECT_EQ(host::elideToWidth(QStringLiteral("Amount"), 4), QStringLiteral("Amo…"));
    // A wide character that would straddle the limit is left out whole.
    EXPECT_EQ(host::elideToWidth(QStringLiteral("计算基础"), 4), QStringLiteral("计…"));
    // A limit of 0 has no room even for the ellipsis.
    EXPECT_EQ(host::elideToWidth(QStringLiteral("计算基础"), 0), QString());
}

TEST(HeaderRendering, TextFitsAMaximumWidthDownToTheWidthNumbers)
{
    auto s = mergedHeader();
    // Unlimited, the four columns are 6, 6, 8 and 4 wide and the five borders bring the line to
    // 29. For 24 they shrink to 5, 5, 5 and 4. Two cells of each column are padding, so a width of
    // 5 leaves three for the text: "序…", "单…" and "Am…". The last column is already as narrow as
    // its number 80 allows.
    const QString fitted = host::renderHeaderText(*s, 24);
    EXPECT_EQ(fitted.toStdString(), "+-----+-----------+----+\n"
                                    "|     |   送审    |    |\n"
                                    "| 序… +-----+-----+ D  |\n"
                                    "|     | 单… | Am… |    |\n"
                                    "+-----+-----+-----+----+\n"
                                    "  40    80    100   80\n");
    // Wide enough, or no limit: the table as it is.
    EXPECT_EQ(host::renderHeaderText(*s, 200), host::renderHeaderText(*s));
    // Narrower than the width numbers allow: they stay readable, the line is longer.
    EXPECT_TRUE(host::renderHeaderText(*s, 5).contains(QStringLiteral("100")));
}

TEST(HeaderRendering, TextSpansGroupsAndMergesCaptionsDown)
{
    auto s = mergedHeader();
    // The group cell is 15 wide: 6 for A, 8 for B and 1 for the border it covers. No and D run
    // through both rows and are centred in height across the line between them. The hidden C
    // leaves no trace, and the bottom line gives the widths of the four visible columns.
    const QString expected = QStringLiteral("+------+---------------+----+\n"
                                            "|      |     送审      |    |\n"
                                            "| 序号 +------+--------+ D  |\n"
                                            "|      | 单价 | Amount |    |\n"
                                            "+------+------+--------+----+\n"
                                            "   40     80     100     80\n");
    EXPECT_EQ(host::renderHeaderText(*s).toStdString(), expected.toStdString());
}

// A group caption wider than its columns widens the last column of its span only: neither the
// first column of the span nor the column after it.
TEST(HeaderRendering, AWideGroupCaptionWidensTheLastColumnOfItsSpan)
{
    // The caption has 20 characters and needs 22 cells with its padding. A keeps its 4, the
    // covered border gives 1, and B grows to 17 to make up the rest. C stays at 4.
    auto s =
        testsupport::makeSetting({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    Utils::addOneTitleRow(s.get(), 0);
    Utils::combTitleCellHorizontal(s.get(), QStringLiteral("A much wider caption"),
                                   QStringLiteral("A"), QStringLiteral("B"));
    Utils::combTitleCellVertical(s.get());
    EXPECT_EQ(host::renderHeaderText(*s).toStdString(), "+----------------------+----+\n"
                                                        "| A much wider caption |    |\n"
                                                        "+----+-----------------+ C  |\n"
                                                        "| A  |        B        |    |\n"
                                                        "+----+-----------------+----+\n"
                                                        "  80         80          80\n");
}

TEST(HeaderRendering, TextWithoutTitleRowsIsTheCaptionRow)
{
    // The narrow column is 4 wide although its caption is one letter, because the number 80 below
    // it needs two cells and the padding two more.
    auto s = testsupport::makeSetting({QStringLiteral("A"), QStringLiteral("Long caption")});
    EXPECT_EQ(host::renderHeaderText(*s).toStdString(), "+----+--------------+\n"
                                                        "| A  | Long caption |\n"
                                                        "+----+--------------+\n"
                                                        "  80        80\n");
    // With no columns there is nothing to frame, so the result is an empty string and not a pair
    // of bare borders.
    EXPECT_EQ(host::renderHeaderText(*testsupport::makeSetting({})), QString());
}

TEST(HeaderRendering, HtmlUsesColspanAndRowspan)
{
    auto s = mergedHeader();
    // The colspan is 2 and not 3 because the hidden C counts neither there nor in the colgroup.
    // The second row holds cells for A and B alone; No and D are already covered by their rowspan,
    // and repeating them would push the row out of line.
    EXPECT_EQ(host::renderHeaderHtml(*s).toStdString(),
              std::string("<table class=\"grid-header\">\n"
                          "<colgroup><col style=\"width:40px\"><col style=\"width:80px\">"
                          "<col style=\"width:100px\"><col style=\"width:80px\"></colgroup>\n"
                          "<tr><th rowspan=\"2\">序号</th><th colspan=\"2\">送审</th>"
                          "<th rowspan=\"2\">D</th></tr>\n"
                          "<tr><th>单价</th><th>Amount</th></tr>\n"
                          "</table>\n"));
}

TEST(HeaderRendering, HtmlEscapesCaptions)
{
    auto s = testsupport::makeSetting({QStringLiteral("A")});
    // The ampersand shows the order of escaping: if it were replaced after the brackets, "&lt;"
    // would turn into "&amp;lt;".
    Utils::changeColCaption(s.get(), QStringLiteral("A"), QStringLiteral("<a&b>"));
    EXPECT_TRUE(host::renderHeaderHtml(*s).contains(QStringLiteral("<th>&lt;a&amp;b&gt;</th>")));
}

TEST(LayoutFiles, EveryShippedLayoutLoadsUnderItsFramesFileName)
{
    // HLJ_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the
    // path at compile time.
    const QDir root(QStringLiteral(HLJ_SOURCE_DIR "/data/layouts"));
    QDirIterator it(root.path(), {QStringLiteral("*.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        QString error;
        auto setting = host::loadGridLayout(path, &error);
        // EXPECT keeps the loop going, so one run lists each layout that fails to load, with its
        // reason.
        EXPECT_NE(setting, nullptr) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The frame URL is read from the raw JSON and not from the setting, so the name can be
        // checked even for a layout the parser rejects.
        const QString frame = QJsonDocument::fromJson(file.readAll())
                                  .object()
                                  .value(QStringLiteral("frame"))
                                  .toString();
        // A layout is looked up by the file name made from its URL, so one saved under another
        // name would not be found although it loads well.
        EXPECT_EQ(QFileInfo(path).fileName(), host::layoutFileName(frame)) << path.toStdString();
    }
    // Without layouts in the directory there is nothing to look up and the test passes. Otherwise
    // one known frame is loaded by its URL, which covers the way from URL to file as well.
    if (count > 0) {
        auto service = testsupport::loadLayout(QStringLiteral("nrt://job/overall-service-cost"));
        EXPECT_NE(service, nullptr);
    }
}
