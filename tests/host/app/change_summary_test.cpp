// What the region changed, in the words of the grid's users: a table of journalled calls and
// the line each one reads as.

#include "host/app/change_summary.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"

#include "tests/support/files.h"
#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

using Utils = NRTBaseGridSettingUtils;

namespace {

// A service-fee-like grid: both sides have a 计算基础 and a 金额, so those need their side.
std::unique_ptr<TDXGridSetting> feeGrid()
{
    // Field settings are reached by position in the tests below, in the order of these identities:
    // items(1) is Rate and items(6) is Qty. A column put in between would shift them.
    auto s = testsupport::makeSetting(testsupport::ids("Name Rate SS_Base SS_Accounts SD_Base "
                                                       "SD_Accounts Qty"),
                                      {QStringLiteral("Fee")});
    // The expected lines speak of SS_ columns as 送审 and of SD_ columns as 审定. A column is named
    // with that word where two share its caption: 计算基础 and 金额 need it, 单价 does not.
    const QList<QPair<const char *, const char *>> captions{
        {"Name", "项目名称"},    {"Rate", "单价"},        {"SS_Base", "计算基础"},
        {"SS_Accounts", "金额"}, {"SD_Base", "计算基础"}, {"SD_Accounts", "金额"},
        {"Qty", "综合工日数量"}};
    for (const auto &c : captions)
        s->colSettings()
            ->findColSetting(QString::fromLatin1(c.first))
            ->setCaption(QString::fromUtf8(c.second));
    return s;
}

struct Case {
    const char *what;
    std::function<void(TDXGridSetting *)> calls;
    const char *heading;
    const char *line;
};

TEST(ChangeSummary, CallsReadAsWhatTheyDoToTheGrid)
{
    const Case cases[] = {
        {"a column removed and added again is rebuilt, once",
         [](TDXGridSetting *s) {
             // Removal and addition of the same identity are folded into one entry, and the line
             // tells what the new column shows. A display expression is written with a leading
             // equals sign.
             Utils::deleteColSetting(s, QStringLiteral("Qty"));
             Utils::addColSetting(s, QStringLiteral("Qty"), QStringLiteral("True"),
                                  QStringLiteral("综合工日数量"), {QStringLiteral("Fee")},
                                  {QString()}, {QStringLiteral("FloatToStr(Q)")}, 0, -1, 0, 2);
         },
         "Columns rebuilt (removed and added again)", "综合工日数量, now showing =FloatToStr(Q)"},
        {"columns sharing a caption are named with their side",
         [](TDXGridSetting *s) {
             Utils::moveCol(s, QStringLiteral("SD_Accounts"), QStringLiteral("SS_Accounts"));
         },
         "Columns moved", "审定 金额 behind 送审 金额"},
        {"an added column says where it goes and what it shows",
         [](TDXGridSetting *s) {
             // The "&" before BaseExpr asks for the calculation base, not the value, and the line
             // says so, with the field's identity in parentheses. Name in the position argument
             // turns into its caption, 项目名称.
             Utils::addColSetting(s, QStringLiteral("SS_Rate2"), QStringLiteral("True"),
                                  QStringLiteral("费率"), {QStringLiteral("Fee")},
                                  {QStringLiteral("SS_Rate2")}, {QStringLiteral("&BaseExpr")}, 0,
                                  QStringLiteral("Name"), 0, 2);
         },
         "Columns added",
         "费率 behind 项目名称, showing the calculation base of the 费率 field (BaseExpr)"},
        {"behind a column the journal then removes, an added column says where it ends up",
         [](TDXGridSetting *s) {
             // SS_Rate2 is placed behind Rate, which is gone by the end. The line therefore takes
             // its place from the finished grid, where Name is the column before it, and says
             // "after 项目名称 in the region's grid" instead of "behind 单价".
             Utils::addColSetting(s, QStringLiteral("SS_Rate2"), QStringLiteral("True"),
                                  QStringLiteral("费率"), {QStringLiteral("Fee")},
                                  {QStringLiteral("SS_Rate2")}, {QStringLiteral("&BaseExpr")}, 0,
                                  QStringLiteral("Rate"), 0, 2);
             Utils::deleteColSetting(s, QStringLiteral("Rate"));
         },
         "Columns added",
         "费率 after 项目名称 in the region's grid, showing the calculation base of the 费率 "
         "field (BaseExpr)"},
        {"... past the hidden columns before it, or first",
         [](TDXGridSetting *s) {
             // Here the column left before SS_Rate2 is Name, and it is hidden, so naming it would
             // point users at something they can't see; with no visible column before it the new
             // one reads as first. The empty display entry adds no "showing" part.
             Utils::addColSetting(s, QStringLiteral("SS_Rate2"), QStringLiteral("True"),
                                  QStringLiteral("费率"), {QStringLiteral("Fee")},
                                  {QStringLiteral("SS_Rate2")}, {QString()}, 0,
                                  QStringLiteral("Rate"), 0, 2);
             Utils::setColVisible(s, QStringLiteral("Name"), false);
             Utils::deleteColSetting(s, QStringLiteral("Rate"));
         },
         "Columns added", "费率 first in the region's grid"},
        {"a title group reads as a span over its first and last column",
         [](TDXGridSetting *s) {
             // The title row has to be there before cells in it can be joined. The captions at the
             // two ends of the span stand without their side here, next to the group's title 送审.
             Utils::addOneTitleRow(s, 0);
             Utils::combTitleCellHorizontal(s, QStringLiteral("送审"), QStringLiteral("SS_Base"),
                                            QStringLiteral("SS_Accounts"));
         },
         "Title rows and groups", "送审 over 计算基础 … 金额"},
        {"a rule reads as what it does, the condition as its formula",
         [](TDXGridSetting *s) {
             // The rule is put straight into the table setting, not through Utils, and must still
             // reach the journal. The cast relies on insert(-1, 0) giving a font rule. In the line
             // style 1 becomes bold, 0xFFFF0000 red, and the field named in the condition, Rate,
             // its caption 单价.
             auto *rule =
                 static_cast<KMVFontRule *>(s->tableSettings()->items(0)->rules()->insert(-1, 0));
             rule->setRecordCondition(QStringLiteral("(Rate > 0)"));
             rule->setFieldCondition(QStringLiteral("(FieldName = 'Rate')"));
             rule->setFontStyles(1);
             rule->setFontColor(0xFFFF0000);
         },
         "Rules", "red bold on 单价 when (Rate > 0)"},
        {"alignments are left, centre and right",
         [](TDXGridSetting *s) { Utils::setHorzAlignment(s, QStringLiteral("Name"), haCenter); },
         "Widths, alignment and fixed columns", "项目名称 aligned centre"},
        {"visibility in words",
         [](TDXGridSetting *s) { Utils::setColVisible(s, QStringLiteral("Rate"), false); },
         "Shown or hidden", "单价 hidden"},
        {"a removed column keeps the host's caption",
         [](TDXGridSetting *s) { Utils::deleteColSetting(s, QStringLiteral("Rate")); },
         "Columns removed", "单价"},
        {"a removed column sharing its caption is named with its side",
         [](TDXGridSetting *s) { Utils::deleteColSetting(s, QStringLiteral("SD_Base")); },
         "Columns removed", "审定 计算基础"},
        {"a renamed column sharing the host's caption is named with its side",
         [](TDXGridSetting *s) {
             // After the call the setting holds just the new caption; the old one, 金额, comes from
             // the snapshot, and it is shared with SD_Accounts, hence the 送审.
             Utils::changeColCaption(s, QStringLiteral("SS_Accounts"), QStringLiteral("送审金额"));
         },
         "Columns renamed", "送审 金额 to \"送审金额\""},
        {"a field setting's display expression names the column that shows it",
         [](TDXGridSetting *s) {
             s->tableSettings()->items(0)->fieldSettings()->items(6)->setDisplayExpr(
                 QStringLiteral("FloatToStr(Q)"));
         },
         "Display expressions and fields", "综合工日数量 shows =FloatToStr(Q)"},
        {"widths set together name each column, with its side where shared",
         [](TDXGridSetting *s) {
             // A QHash has no fixed order, so the line can't depend on it: it lists the columns as
             // they stand in the grid, Rate with 60 before SD_Accounts with 70.
             Utils::setColWidth(s, QHash<QString, int>{{QStringLiteral("SD_Accounts"), 70},
                                                       {QStringLiteral("Rate"), 60}});
         },
         "Widths, alignment and fixed columns", "widths 单价 60, 审定 金额 70"},
        {"no fixed columns reads as none", [](TDXGridSetting *s) { s->setFixedEditCols(0); },
         "Widths, alignment and fixed columns", "no column stays in place when the grid scrolls"},
        {"fixed columns are counted", [](TDXGridSetting *s) { s->setFixedEditCols(2); },
         "Widths, alignment and fixed columns",
         "the first 2 columns stay in place when the grid scrolls"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto setting = feeGrid();
        // The snapshot must come before the calls: captions of columns that are later removed or
        // renamed can no longer be read from the setting.
        const QVector<host::ColumnSnapshot> before = host::snapshotColumns(*setting);
        // Switched on after the grid is built, so the journal holds the case's calls and not the
        // building.
        setting->enableJournal();
        c.calls(setting.get());
        const host::ChangeSummary summary =
            host::summarizeChanges(setting->journal(), *setting, before);
        QStringList lines;
        // Groups are flattened to "heading: line", so a line under the wrong heading fails. The
        // check asks that the expected line is present; further lines do not fail it.
        for (const auto &group : summary) {
            for (const QString &item : group.second)
                lines << group.first + QStringLiteral(": ") + item;
        }
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.heading) + QStringLiteral(": ") +
                                   QString::fromUtf8(c.line)))
            << qPrintable(lines.join('\n'));
        // A rebuilt column is neither added nor removed.
        for (const auto &group : summary) {
            if (group.first.startsWith(QLatin1String("Columns rebuilt"))) {
                for (const auto &other : summary)
                    EXPECT_FALSE(other.first == "Columns added" ||
                                 other.first == "Columns removed");
            }
        }
    }
}

// An entry naming the grid's own table names the grid by its title; another table keeps its name.
TEST(ChangeSummary, TheGridsTableIsNamedByTheGridsTitle)
{
    auto setting = feeGrid();
    const QVector<host::ColumnSnapshot> before = host::snapshotColumns(*setting);
    setting->enableJournal();
    // No other column binds Price, so the field is described by the column itself, 单价, with Price
    // in parentheses. Edit field and display entry are the same, which gives "edits and shows" in
    // one line.
    Utils::setColEditField(setting.get(), QStringLiteral("Rate"), QStringLiteral("Fee"),
                           QStringLiteral("Price"), QStringLiteral("Price"));
    // Shown again as it already is: said once, with the edit.
    Utils::setColDisplayExpr(setting.get(), QStringLiteral("Rate"), QStringLiteral("Fee"),
                             QStringLiteral("Price"));
    Utils::setColDisplayExpr(setting.get(), QStringLiteral("Qty"), QStringLiteral("Other"),
                             QStringLiteral("FloatToStr(Q)"));
    // The title given here stands in for Fee, the table this grid was made over; Other is not that
    // table and is written out as "table Other".
    const host::ChangeSummary summary = host::summarizeChanges(
        setting->journal(), *setting, before, QStringLiteral("general-contractor service fee"));
    QStringList bindings;
    for (const auto &group : summary) {
        if (group.first == QLatin1String("Display expressions and fields"))
            bindings = group.second;
    }
    EXPECT_EQ(bindings,
              (QStringList{QStringLiteral("单价 in general-contractor service fee edits and shows "
                                          "the 单价 field (Price)"),
                           QStringLiteral("综合工日数量 in table Other shows =FloatToStr(Q)")}));
}

// A field is named by the caption of another column that binds it: in this grid, else in
// another layout of its table beside the grid's own; else it is described by the column it is
// bound to, with its side and its identity. A reference table is named by the text its rows show.
TEST(ChangeSummary, FieldsAndTablesAreNamedAsPeopleKnowThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The grid's own layout (first in name order) binds Hours in the very column the entry is
    // for: no name from it.
    const QString own = folder.filePath(QStringLiteral("a-own.json"));
    {
        auto layout = feeGrid();
        layout->tableSettings()->items(0)->fieldSettings()->items(6)->setEditField(
            QStringLiteral("Hours"));
        // The layouts are written as JSON files into one folder; the summary is given the path of
        // the grid's own file and finds the other one beside it.
        QJsonObject json = host::gridSettingToJson(*layout);
        json.insert(QStringLiteral("frame"), QStringLiteral("x://own"));
        ASSERT_TRUE(testsupport::writeAll(own, QJsonDocument(json).toJson()));
    }
    {
        auto other =
            testsupport::makeSetting(testsupport::ids("Code Days"), {QStringLiteral("Fee")});
        other->colSettings()
            ->findColSetting(QStringLiteral("Days"))
            ->setCaption(QString::fromUtf8("工日"));
        // Days is the second column of this layout and shows Hours, so 工日 becomes the name people
        // know for Hours on the Fee table. A display entry is enough; no edit field is set.
        other->tableSettings()->items(0)->fieldSettings()->items(1)->setDisplayExpr(
            QStringLiteral("Hours"));
        QJsonObject json = host::gridSettingToJson(*other);
        json.insert(QStringLiteral("frame"), QStringLiteral("x://other"));
        ASSERT_TRUE(testsupport::writeAll(folder.filePath(QStringLiteral("other.json")),
                                          QJsonDocument(json).toJson()));
    }
    // Each case points the column Qty at a different table and field, and the names are tried in
    // turn. Price is bound by Rate in the same grid and reads 单价; Hours is found in the other
    // layout and reads 工日; SS_Days is found nowhere and reads as Qty's own caption with 送审 and the
    // identity.
    const struct {
        const char *what;
        const char *table;
        const char *field;
        const char *line;
    } cases[] = {
        {"another column of the grid binds it", "Fee", "Price",
         "综合工日数量 in 服务费 shows the 单价 field"},
        {"another layout of the table binds it", "Fee", "Hours",
         "综合工日数量 in 服务费 shows the 工日 field"},
        {"nothing names it: its column, its side, its identity", "Fee", "SS_Days",
         "综合工日数量 in 服务费 shows the 送审 综合工日数量 field (SS_Days)"},
        {"a reference table by the text its rows show", "refTableNameSD", "Days",
         "综合工日数量 in the 审定 rows shows the 审定 综合工日数量 field (Days)"},
        {"a table the grid does not bind keeps its name", "Other", "Days",
         "综合工日数量 in table Other shows the 综合工日数量 field (Days)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto setting = feeGrid();
        // This binding and the table below are set before the snapshot and the journal, so they
        // can name things without being reported as changes.
        setting->tableSettings()->items(0)->fieldSettings()->items(1)->setEditField(
            QStringLiteral("Price"));
        KMVTableSetting *approved = setting->addTableSetting(QStringLiteral("refTableNameSD"));
        // The display entry is a quoted text, so each row of this table shows 审定, and the summary
        // calls them "the 审定 rows".
        approved->fieldSettings()->items(0)->setDisplayExpr(QStringLiteral("'审定'"));
        const QVector<host::ColumnSnapshot> before = host::snapshotColumns(*setting);
        setting->enableJournal();
        Utils::setColDisplayExpr(setting.get(), QStringLiteral("Qty"), QString::fromUtf8(c.table),
                                 QString::fromUtf8(c.field));
        const host::ChangeSummary summary = host::summarizeChanges(
            setting->journal(), *setting, before, QString::fromUtf8("服务费"), own);
        ASSERT_EQ(summary.size(), 1);
        EXPECT_EQ(summary[0].second, QStringList{QString::fromUtf8(c.line)});
    }
}

TEST(ChangeSummary, ACaptionSetToTheTextItHasIsNoRename)
{
    auto setting = feeGrid();
    const QVector<host::ColumnSnapshot> before = host::snapshotColumns(*setting);
    setting->enableJournal();
    // feeGrid already gives Rate this caption, so the call changes nothing and must leave no line;
    // the real rename of Qty after it shows that the group itself still works.
    Utils::changeColCaption(setting.get(), QStringLiteral("Rate"), QStringLiteral("单价"));
    Utils::changeColCaption(setting.get(), QStringLiteral("Qty"), QStringLiteral("工日"));
    const host::ChangeSummary summary =
        host::summarizeChanges(setting->journal(), *setting, before);
    QStringList renamed;
    for (const auto &group : summary) {
        if (group.first == QLatin1String("Columns renamed"))
            renamed = group.second;
    }
    EXPECT_EQ(renamed, QStringList{QStringLiteral("综合工日数量 to \"工日\"")});
}

// A removed title row is named by whose it is: the host's by its row in the host's layout, or
// one the region added earlier; a removal that finds no row says nothing.
TEST(ChangeSummary, ARemovedTitleRowIsTheHostsOrOneTheRegionAdded)
{
    const char *const added = "a title row added above the captions";
    const char *const host1 = "the host's title row 1 removed";
    const struct {
        const char *what;
        // How many title rows the host had before the journal began. The summary is told this
        // number, which lets it tell the host's rows from the region's.
        int hostRows;
        std::function<void(TDXGridSetting *)> calls;
        QList<const char *> lines;
    } cases[] = {
        {"rebuilt twice: the second removal removes the region's own row",
         1,
         [](TDXGridSetting *s) {
             // With one host row, the first pass removes it and adds a row at 0; the second
             // removes that added row and adds another. The two removals make the same call but
             // read differently.
             for (int i = 0; i < 2; ++i) {
                 Utils::deleteTitleRow(s, 0);
                 Utils::addOneTitleRow(s, 0);
             }
         },
         {host1, added, "title row 1, which the region added, removed", added}},
        {"a row added above the host's moves it down",
         1,
         [](TDXGridSetting *s) {
             // The host's row now stands at index 1, yet it is reported as title row 1, because
             // its number is counted in the host's layout.
             Utils::addOneTitleRow(s, 0);
             Utils::deleteTitleRow(s, 1);
         },
         {added, host1}},
        {"the host's row keeps its number in the host's layout",
         2,
         [](TDXGridSetting *s) {
             // Of the host's rows 1 and 2 the first goes and the new row lands behind row 2. Index
             // 0 is then the host's row 2, and after that the region's own row, which has no
             // number in the host's layout and is named by where it stands.
             Utils::deleteTitleRow(s, 0);
             Utils::addOneTitleRow(s, 5); // goes in last
             Utils::deleteTitleRow(s, 0);
             Utils::deleteTitleRow(s, 0);
         },
         {host1, added, "the host's title row 2 removed",
          "title row 1, which the region added, removed"}},
        {"a removal past the rows removes nothing",
         1,
         [](TDXGridSetting *s) {
             Utils::deleteTitleRow(s, 1);
             Utils::deleteTitleRow(s, -1);
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto setting = feeGrid();
        for (int i = 0; i < c.hostRows; ++i)
            Utils::addOneTitleRow(setting.get(), 0);
        const QVector<host::ColumnSnapshot> before = host::snapshotColumns(*setting);
        setting->enableJournal();
        c.calls(setting.get());
        const host::ChangeSummary summary = host::summarizeChanges(
            setting->journal(), *setting, before, QString(), QString(), c.hostRows);
        QStringList expected, titles;
        for (const char *line : c.lines)
            expected << QString::fromUtf8(line);
        for (const auto &group : summary) {
            if (group.first == QLatin1String("Title rows and groups"))
                titles = group.second;
        }
        // The whole list is compared, so order, repeats and surplus lines count, unlike the first
        // test.
        EXPECT_EQ(titles, expected);
    }
}

TEST(ChangeSummary, ColoursHaveNamesAndTheRestTheirValue)
{
    // The top byte, FF, does not show in the name: 0xFF123456 reads #123456.
    EXPECT_EQ(host::colourName(0xFFFF0000), QStringLiteral("red"));
    EXPECT_EQ(host::colourName(0xFF0000FF), QStringLiteral("blue"));
    EXPECT_EQ(host::colourName(0xFF123456), QStringLiteral("#123456"));
}

} // namespace
