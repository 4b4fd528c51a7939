// The grid body over small fixtures: the host's row order, cells from display entries and
// handlers, the region's own texts (the IIF column, "&" calculation bases, "=True", the font
// rule of budget rates), faults, and the renderers' structure.

#include "host/app/grid_export.h"
#include "host/app/grid_render.h"
#include "host/grid/grid_events.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/json_oracle.h"
#include "tests/support/model_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using host::CellSource;
using Utils = NRTBaseGridSettingUtils;

// A setting over one table with per-column edit field and display entry.
struct Column {
    const char *identity;
    const char *edit;
    const char *display;
};

// Field settings run parallel to the columns, so entry i of the table's list belongs to column i.
// An empty text stands for an entry the case leaves out.
std::unique_ptr<TDXGridSetting> settingOf(const QString &table, const QList<Column> &columns)
{
    QStringList ids;
    for (const Column &c : columns)
        ids << c.identity;
    auto setting = testsupport::makeSetting(ids, {table});
    KMVTableSetting *ts = setting->tableSettings()->items(0);
    for (int i = 0; i < columns.size(); ++i) {
        ts->fieldSettings()->items(i)->setEditField(columns[i].edit);
        ts->fieldSettings()->items(i)->setDisplayExpr(columns[i].display);
    }
    return setting;
}

// Puts the pieces together as a grid run needs them: a data source over the setting, a root
// handler with the region's handler under it, the rows in host order, and the first row as current
// record before the body is built. A null sub means no region handler, and with no rows the
// current record is null.
host::GridBody bodyOf(const KMVGridSetting &setting, const QVector<TDXTable> &tables,
                      KMVGridEventHandler *sub = nullptr, const TDXRecord &master = TDXRecord())
{
    // The data source takes a setting it may change, while callers hold it const. The downcast is
    // valid because the settings passed here were made as TDXGridSetting.
    TDXGridDataSource source(
        const_cast<TDXGridSetting *>(static_cast<const TDXGridSetting *>(&setting)));
    KMVGridEventHandler root(&source);
    if (sub)
        root.addHandler(sub);
    const auto rows = host::rowsInHostOrder(tables, master);
    source.setCurrentRecord(rows.isEmpty() ? TDXRecord() : rows.first().record);
    return host::buildGridBody(setting, rows, root, source);
}

// Gives the index in body.columns, hidden columns included, or -1 when there is none of that
// identity.
int columnOf(const host::GridBody &body, const QString &identity)
{
    for (int c = 0; c < body.columns.size(); ++c) {
        if (body.columns[c].identity == identity)
            return c;
    }
    return -1;
}

// An absent column gives a telltale text, because -1 must not be used as an index and the failed
// comparison then says what went wrong.
QString text(const host::GridBody &body, int row, const QString &identity)
{
    const int c = columnOf(body, identity);
    return c < 0 ? QStringLiteral("<no column>")
                 : host::cellText(body.columns[c], body.cell(row, c));
}

// ---- Row order -------------------------------------------------------------------------------

TEST(GridRows, TreeOrderWithLevelsAndAttachedRowsOfFurtherTables)
{
    TDXModel model = TDXModel::create();
    TDXTable items =
        testsupport::makeTable(model, "DB", "BQItem", {"BQItemID:int!0", "PID:int>BQItem", "Code"});
    TDXTable norms = testsupport::makeTable(model, "DB", "NormItem",
                                            {"NormItemID:int!0", "BQItemID:int>BQItem", "Code"});
    // Table order on purpose not tree order: a child before its parent.
    const TDXRecord leaf = testsupport::addRow(items, {{"Code", "1.1"}});
    const TDXRecord top = testsupport::addRow(items, {{"Code", "1"}});
    const TDXRecord second = testsupport::addRow(items, {{"Code", "2"}});
    // The parent is set afterwards, because top had no id yet when leaf was added. The row is
    // fetched again through its table since leaf is const.
    leaf.table().records(0).setValue("PID", top.id());
    testsupport::addRow(norms, {{"BQItemID", leaf.id()}, {"Code", "N1"}});
    testsupport::addRow(norms, {{"BQItemID", second.id()}, {"Code", "N2"}});
    // No item has this id; the norm hangs nowhere and must not show up among the rows.
    testsupport::addRow(norms, {{"BQItemID", 4242}, {"Code", "orphan"}});

    QStringList order;
    for (const host::RowRef &r : host::rowsInHostOrder({items, norms}))
        order << QStringLiteral("%1@%2").arg(r.record.asString("Code")).arg(r.level);
    // Each row is followed by its children before its next sibling: 1, its child 1.1, that child's
    // norm N1 at level 2, then 2 with its norm N2. An attached row stands one level below the item
    // it links to.
    EXPECT_EQ(order.join(' '), QString("1@0 1.1@1 N1@2 2@0 N2@1"));
}

TEST(GridRows, DeepParentChainsAndCyclesAreWalkedWithoutRecursion)
{
    TDXModel model = TDXModel::create();
    TDXTable nodes = testsupport::makeTable(model, "DB", "Node", {"NodeID:int!0", "PID:int>Node"});
    // A recursive walk would need a stack frame for each level and would likely run out long
    // before a million.
    const int depth = 1000000;
    int parent = 0;
    for (int i = 0; i < depth; ++i) {
        TDXRecord r = nodes.newRecord();
        // The first node has no parent, and its PID stays unset; each later one hangs under the
        // node before it, which makes a single chain.
        if (parent)
            r.setAsInteger("PID", parent);
        nodes.append(r);
        parent = r.id();
    }
    const auto rows = host::rowsInHostOrder({nodes});
    ASSERT_EQ(rows.size(), depth);
    EXPECT_EQ(rows.last().level, depth - 1);

    TDXModel cyclic = TDXModel::create();
    TDXTable ring = testsupport::makeTable(cyclic, "DB", "Node", {"NodeID:int!0", "PID:int>Node"});
    // Each of the two is the other's parent, so neither is a root. Both must still appear, once
    // each: the walk starts with a at level 0 and b follows as its child at level 1.
    const TDXRecord a = testsupport::addRow(ring), b = testsupport::addRow(ring);
    TDXRecord(a).setAsInteger("PID", b.id());
    TDXRecord(b).setAsInteger("PID", a.id());
    const auto both = host::rowsInHostOrder({ring});
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].record, a);
    EXPECT_EQ(both[1].level, 1);
}

TEST(GridRows, ADetailFrameShowsTheMastersDetails)
{
    TDXModel model = TDXModel::create();
    TDXTable items = testsupport::makeTable(model, "DB", "BQItem", {"BQItemID:int!0", "Code"});
    TDXTable lines = testsupport::makeTable(model, "DB", "Line",
                                            {"LineID:int!0", "BQItemID:int>BQItem", "Code"});
    const TDXRecord one = testsupport::addRow(items), two = testsupport::addRow(items);
    testsupport::addRow(lines, {{"BQItemID", one.id()}, {"Code", "a"}});
    testsupport::addRow(lines, {{"BQItemID", two.id()}, {"Code", "b"}});
    testsupport::addRow(lines, {{"BQItemID", one.id()}, {"Code", "c"}});
    bool restricted = false;
    QStringList codes;
    for (const host::RowRef &r : host::rowsInHostOrder({lines}, one, &restricted))
        codes << r.record.asString("Code");
    EXPECT_TRUE(restricted);
    // Row b belongs to the other master; a and c keep their order in the table.
    EXPECT_EQ(codes.join(' '), QString("a c"));
    // A master of a table the rows do not link to restricts nothing.
    EXPECT_EQ(host::rowsInHostOrder({items}, one, &restricted).size(), 2);
    // The flag was true after the first call, so the second has to write false and not merely
    // leave it alone.
    EXPECT_FALSE(restricted);
}

// Three outcomes are told apart. Rows with a direct link to the master's table are filtered; rows
// that reach it through other tables are shown in full, unrestricted; rows that can't reach it are
// not shown, and a reason is given.
TEST(GridRows, DetailsThatCannotReachTheMastersTableShowNoneAndSayWhy)
{
    // Mix -> Line -> Item; Measure stands apart, as a measure item does from the bill's lines.
    TDXModel model = TDXModel::create();
    TDXTable items = testsupport::makeTable(model, "DB", "Item", {"ItemID:int!0"});
    TDXTable lines =
        testsupport::makeTable(model, "DB", "Line", {"LineID:int!0", "ItemID:int>Item"});
    TDXTable mix = testsupport::makeTable(model, "DB", "Mix", {"MixID:int!0", "LineID:int>Line"});
    TDXTable measures = testsupport::makeTable(model, "Other", "Measure", {"MeasureID:int!0"});
    const TDXRecord item = testsupport::addRow(items);
    const TDXRecord line = testsupport::addRow(lines, {{"ItemID", item.id()}});
    testsupport::addRow(mix, {{"LineID", line.id()}});
    const TDXRecord measure = testsupport::addRow(measures);
    // Reach follows links over several steps: Mix links to Line and Line to Item. A table reaches
    // itself without a link.
    EXPECT_TRUE(host::reachesTable(mix, items));
    EXPECT_TRUE(host::reachesTable(mix, mix));
    EXPECT_FALSE(host::reachesTable(mix, measures));
    EXPECT_FALSE(host::reachesTable(items, mix)); // links lead one way

    bool restricted = false;
    // Two links away: not the master's details, but not unrelated either, so all show as before.
    EXPECT_EQ(host::rowsInHostOrder({mix}, item, &restricted).size(), 1);
    EXPECT_FALSE(restricted);
    // The reason is empty when rows may show: here, and below when there is no master at all.
    EXPECT_TRUE(host::masterOutOfReachReason({mix}, item).isEmpty());
    EXPECT_TRUE(host::rowsAreTableOrder({mix}, item));

    EXPECT_TRUE(host::rowsInHostOrder({mix}, measure, &restricted).isEmpty());
    EXPECT_TRUE(restricted);
    EXPECT_FALSE(host::rowsAreTableOrder({mix}, measure)); // on-demand views must not show all
    EXPECT_EQ(host::masterOutOfReachReason({mix}, measure),
              QString("Mix does not link to Measure, directly or through other tables, so none "
                      "of its records is a detail of the master row"));
    EXPECT_TRUE(host::masterOutOfReachReason({mix}, TDXRecord()).isEmpty());
}

TEST(GridRows, DetailsInAnotherDatabaseFollowTheirMaster)
{
    // Measure norms in their own database, their resource lines in the business database; a
    // norm of the business database shares the measure norm's name and id.
    TDXModel model = TDXModel::create();
    TDXTable norms = testsupport::makeTable(model, "MeasureDB", "NormItem", {"NormItemID:int!0"});
    TDXTable businessNorms =
        testsupport::makeTable(model, "BusinessDB", "NormItem", {"NormItemID:int!0"});
    // The link names its database. Without it NormItem could be taken for the table of that name
    // in BusinessDB, where these lines are kept.
    TDXTable lines = testsupport::makeTable(
        model, "BusinessDB", "CSXMLMMDetail",
        {"CSXMLMMDetailID:int!0", "MeasureNormItemID:int>MeasureDB/NormItem", "Code"});
    const TDXRecord first = testsupport::addRow(norms), second = testsupport::addRow(norms);
    const TDXRecord namesake = testsupport::addRow(businessNorms);
    // The two norms must share an id, or the namesake case would pass without showing anything.
    ASSERT_EQ(namesake.id(), first.id());
    testsupport::addRow(lines, {{"MeasureNormItemID", first.id()}, {"Code", "a"}});
    testsupport::addRow(lines, {{"MeasureNormItemID", second.id()}, {"Code", "b"}});
    testsupport::addRow(lines, {{"MeasureNormItemID", first.id()}, {"Code", "c"}});
    EXPECT_EQ(lines.records(1).findField("MeasureNormItemID").masterRecord(), second);

    struct Case {
        TDXRecord master;
        bool restricted;
        QString codes;
    };
    // The namesake's table is out of the lines' reach: none are its details (not "a c").
    for (const Case &c :
         {Case{first, true, "a c"}, Case{second, true, "b"}, Case{namesake, true, ""}}) {
        // Starts as the opposite of what is expected, so the check fails if the call never writes
        // it.
        bool restricted = !c.restricted;
        QStringList codes;
        for (const host::RowRef &r : host::rowsInHostOrder({lines}, c.master, &restricted))
            codes << r.record.asString("Code");
        EXPECT_EQ(restricted, c.restricted) << qPrintable(c.codes);
        EXPECT_EQ(codes.join(' '), c.codes);
    }
}

// ---- The region's texts on small fixtures ------------------------------------------------------

// Resource lines of a bill item, linked to their resources through ResID.
struct LmmLines {
    TDXModel model = TDXModel::create();
    TDXTable res, lines;
    LmmLines()
    {
        res = testsupport::makeTable(model, "DB", "Resource",
                                     {"ResourceID:int!0", "Code", "CostTypeID:int",
                                      "IsForceModifyBudgetRate:bool", "_BudgetRate:float",
                                      "__BudgetRate:float", "OriginalBudgetRate:float"});
        lines = testsupport::makeTable(model, "DB", "FBFXLMMDetail",
                                       {"FBFXLMMDetailID:int!0", "ResID:int>Resource", "Symbol:int",
                                        "OverHighZHGRQuantity:float", "DE_BudgetRate:float",
                                        "BaseAmount_2:float"});
    }
    // Adds a resource for this line alone and links to it by id, so two lines with the same code
    // still have separate resources. The id is put into a copy, and would replace a ResID given in
    // values.
    TDXRecord line(const QVariantMap &resource, const QVariantMap &values)
    {
        QVariantMap v = values;
        v.insert("ResID", testsupport::addRow(res, resource).id());
        return testsupport::addRow(lines, v);
    }
};

// "and" binds tighter than "or", so Symbol=4 belongs to the second half alone: a labour line with
// a forced, changed rate matches whatever its symbol. Names after ~ResID. are read from the
// resource the line links to, the bare Symbol from the line itself.
const char kBudgetRateCondition[] =
    "(~ResID.CostTypeID = 1) and ((~ResID.IsForceModifyBudgetRate) and "
    "(~ResID._BudgetRate<>~ResID.__BudgetRate)) or ((~ResID.OriginalBudgetRate <> null) and "
    "(~ResID.OriginalBudgetRate <> ~ResID._BudgetRate)) and (Symbol=4)";

TEST(RegionTexts, OverHighLabourDaysShowOnTheR00001LineOnly)
{
    LmmLines f;
    f.line({{"Code", "R00001"}}, {{"OverHighZHGRQuantity", 12.5}});
    f.line({{"Code", "C00002"}}, {{"OverHighZHGRQuantity", 3.0}});
    f.line({{"Code", "R00001"}}, {}); // no over-high quantity: FloatToStr(null) is ''
    // The same expression without and with a leading equals sign; both must give the same texts.
    auto setting = settingOf(
        "FBFXLMMDetail",
        {{"综合工日数量", "", "IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')"},
         {"ByEqualsSign", "",
          "=IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')"}});
    const host::GridBody body = bodyOf(*setting, {f.lines});
    ASSERT_EQ(body.rows.size(), 3);
    for (const char *column : {"综合工日数量", "ByEqualsSign"}) {
        EXPECT_EQ(text(body, 0, column), QString("12.5"));
        EXPECT_EQ(text(body, 1, column), QString());
        EXPECT_EQ(text(body, 2, column), QString());
        EXPECT_EQ(body.cell(0, columnOf(body, column)).source, CellSource::Expression);
    }
    EXPECT_TRUE(body.errors.isEmpty());
}

TEST(RegionTexts, CalculationBaseColumnsShowTheExpressionText)
{
    LmmLines f;
    // This line has both a number and an expression for one field, so the columns can be told
    // apart: "&BaseAmount_2" shows ZYGCZGJ*0.96, plain BaseAmount_2 shows 960,000.00.
    TDXRecord withBase = f.line({}, {{"BaseAmount_2", 960000.0}});
    withBase.setExpression("BaseAmount_2", "ZYGCZGJ*0.96");
    f.line({}, {{"BaseAmount_2", 5.0}});
    auto setting = settingOf("FBFXLMMDetail", {{"SS_BaseAmount_2", "BaseAmount_2", "&BaseAmount_2"},
                                               {"SD_BaseAmount_2", "", "&BaseAmount_2"},
                                               {"Amount", "BaseAmount_2", "BaseAmount_2"}});
    const host::GridBody body = bodyOf(*setting, {f.lines});
    for (const char *column : {"SS_BaseAmount_2", "SD_BaseAmount_2"}) {
        EXPECT_EQ(text(body, 0, column), QString("ZYGCZGJ*0.96"));
        // The second line has the number 5 but no expression. The column stays empty instead of
        // falling back to the number, and the cell still counts as made by an expression.
        EXPECT_EQ(text(body, 1, column), QString());
        EXPECT_EQ(body.cell(1, columnOf(body, column)).source, CellSource::Expression);
    }
    EXPECT_EQ(text(body, 0, "Amount"), QString("960,000.00"));
    EXPECT_EQ(body.cell(0, columnOf(body, "Amount")).source, CellSource::Field);
}

TEST(RegionTexts, VisibilityConditionsAreEvaluatedPerGrid)
{
    LmmLines f;
    f.line({}, {});
    auto setting =
        testsupport::makeSetting({"冬季施工", "Off", "Broken", "Plain"}, {"FBFXLMMDetail"});
    // The condition outranks the plain flag: this column is switched off, yet "=True" makes it
    // show.
    setting->colSettings()->items(0)->setVisible(false);
    setting->colSettings()->items(0)->setVisibleCondition("=True");
    setting->colSettings()->items(1)->setVisibleCondition("=False");
    setting->colSettings()->items(2)->setVisibleCondition("=(True");
    const host::GridBody body = bodyOf(*setting, {f.lines});
    // Off and Broken are left out: a condition that can't be read hides its column and is
    // reported. Plain has no condition and keeps its default.
    EXPECT_EQ(body.visibleColumns(), (QVector<int>{0, 3}));
    ASSERT_EQ(body.errors.size(), 1);
    EXPECT_EQ(body.errors[0].column, QString("Broken"));
    // Positions count from 0 and include the equals sign: "=(True" is six characters long, so 6 is
    // its end, where the closing bracket was expected.
    EXPECT_EQ(body.errors[0].position, 6);
}

TEST(RegionTexts, BudgetRateFontRuleMarksMatchingLinesOnly)
{
    LmmLines f;
    // Labour, forced, changed rate: matches the first half.
    f.line({{"CostTypeID", 1},
            {"IsForceModifyBudgetRate", true},
            {"_BudgetRate", 2.0},
            {"__BudgetRate", 1.5}},
           {{"Symbol", 1}});
    // Original rate differs and the line's symbol is 4: matches the second half.
    f.line({{"CostTypeID", 2}, {"OriginalBudgetRate", 3.0}, {"_BudgetRate", 2.0}}, {{"Symbol", 4}});
    // Forced but unchanged; original rate equal: no match.
    f.line({{"CostTypeID", 1},
            {"IsForceModifyBudgetRate", true},
            {"_BudgetRate", 2.0},
            {"__BudgetRate", 2.0},
            {"OriginalBudgetRate", 2.0}},
           {{"Symbol", 4}});
    // Original rate differs but the symbol is not 4; not labour: no match.
    f.line({{"CostTypeID", 2}, {"OriginalBudgetRate", 3.0}, {"_BudgetRate", 2.0}}, {{"Symbol", 3}});
    auto setting = settingOf(
        "FBFXLMMDetail", {{"Rate", "DE_BudgetRate", "DE_BudgetRate"}, {"Symbol", "Symbol", ""}});
    KMVGridRule *rule = setting->tableSettings()->items(0)->rules()->insert(-1, 0);
    rule->setRecordCondition(kBudgetRateCondition);
    // The condition tests the name of the field shown, DE_BudgetRate, not the column's identity,
    // Rate.
    rule->setFieldCondition("(FieldName = 'DE_BudgetRate')");
    static_cast<KMVFontRule *>(rule)->setFontStyles(1);
    static_cast<KMVFontRule *>(rule)->setFontColor(0xFFFF0000u);

    const host::GridBody body = bodyOf(*setting, {f.lines});
    // The text after the macro is evaluated just on failure, so errors[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(body.errors.isEmpty()) << qPrintable(body.errors[0].describe());
    const bool expected[] = {true, true, false, false};
    for (int r = 0; r < 4; ++r) {
        const host::CellFont &font = body.cell(r, 0).font;
        EXPECT_EQ(font.set, expected[r]) << "row " << r;
        if (font.set) {
            EXPECT_EQ(font.styles, 1);
            EXPECT_EQ(font.color, 0xFFFF0000u);
        }
        EXPECT_FALSE(body.cell(r, 1).font.set) << "the rule names DE_BudgetRate only";
    }
}

// ---- Sources and faults ----------------------------------------------------------------------

class DoubleFirstColumn : public KMVGridEventHandler {
public:
    // The three columns get three treatments: a number in column 0 is doubled and a null left
    // alone, column 1 is filled in whatever it held, and the rest are not touched. The test can
    // then see which cells count as the region's.
    void onQueryCellValue(TDXCustomRowNode *, int column, const TDXField &, const TDXRecord &,
                          QVariant &value, bool &) override
    {
        if (column == 0 && host::isNumberValue(value))
            value = value.toDouble() * 2;
        if (column == 1)
            value = QStringLiteral("supplied");
    }
};

TEST(GridCells, TheHandlersChangesAreTheRegions)
{
    LmmLines f;
    f.line({}, {{"DE_BudgetRate", 1.25}});
    f.line({}, {});
    auto setting = settingOf("FBFXLMMDetail", {{"Rate", "DE_BudgetRate", "DE_BudgetRate"},
                                               {"Empty", "", ""},
                                               {"Plain", "DE_BudgetRate", ""}});
    DoubleFirstColumn handler;
    const host::GridBody body = bodyOf(*setting, {f.lines}, &handler);
    // 1.25 doubled is exactly 2.5 in binary, so an exact comparison holds. The cell counts as
    // Region because the handler changed the value; in row 1 it was asked too but changed nothing,
    // and the cell stays Field.
    EXPECT_EQ(body.cell(0, 0).value, QVariant(2.5));
    EXPECT_EQ(body.cell(0, 0).source, CellSource::Region);
    EXPECT_EQ(body.cell(1, 0).source, CellSource::Field); // null stays null
    EXPECT_EQ(body.cell(0, 1).source, CellSource::Region);
    EXPECT_EQ(text(body, 0, "Empty"), QString("supplied"));
    EXPECT_EQ(body.cell(0, 2).source, CellSource::Field);
    EXPECT_EQ(text(body, 0, "Plain"), QString("1.25"));
}

// The region hands a whole number over where the field holds fractions.
class SupplyWholeZero : public KMVGridEventHandler {
public:
    void onQueryCellValue(TDXCustomRowNode *, int column, const TDXField &, const TDXRecord &,
                          QVariant &value, bool &) override
    {
        if (column == 0)
            value = 0;
    }
};

TEST(GridCells, WhatTheSettingLeavesOpenFollowsTheFieldShown)
{
    TDXModel model = TDXModel::create();
    TDXTable t = testsupport::makeTable(
        model, "DB", "T", {"TID:int!0", "Qty:float", "Count:int", "Flag:bool", "Name"});
    testsupport::addRow(t, {{"Qty", 1.5}, {"Count", 3}, {"Flag", true}, {"Name", "a"}});
    auto setting = settingOf("T", {{"Supplied", "Qty", "Qty"},
                                   {"Count", "Count", ""},
                                   {"Flag", "Flag", ""},
                                   {"Name", "", "Name"},
                                   {"Expr", "", "IIF(Count > 2, Qty, 'x')"},
                                   {"ChosenLeft", "Qty", ""},
                                   {"OwnDecimals", "Qty", ""}});
    // haLeft set on the column itself is a choice and is kept, while the same haLeft passed to
    // addColSetting below counts as none, and the number goes right.
    setting->colSettings()->findColSetting("ChosenLeft")->setHorzAlignment(haLeft);
    setting->colSettings()->findColSetting("OwnDecimals")->setDecimals(3);
    // Left is what every addColSetting passes when the caller does not care; other values
    // are a choice.
    Utils::addColSetting(setting.get(), "AddedLeft", "True", "", {"T"}, {"Qty"}, {"Qty"}, 0, -1, 0,
                         haLeft);
    Utils::addColSetting(setting.get(), "AddedCentre", "True", "", {"T"}, {"Qty"}, {"Qty"}, 0, -1,
                         0, haCenter);
    SupplyWholeZero handler;
    const host::GridBody body = bodyOf(*setting, {t}, &handler);
    struct Case {
        const char *column;
        int alignment; // the column's
        int decimals;
        int cellAlignment; // of row 0's cell
        const char *text;
    };
    // Decimals of -1 mean nothing was fixed; 2 comes from the float field and 3 from the setting.
    // Supplied is the int 0 in a float column, so it must read 0.00. Expr has no field to follow:
    // its column is haGeneral and the cell is placed by its value.
    const Case cases[] = {
        {"Supplied", haRight, 2, haRight, "0.00"}, // the region's 0 beside 1.50
        {"Count", haRight, -1, haRight, "3"},       {"Flag", haCenter, -1, haCenter, "☑"},
        {"Name", haLeft, -1, haLeft, "a"},          {"Expr", haGeneral, -1, haRight, "1.50"},
        {"ChosenLeft", haLeft, 2, haLeft, "1.50"},  {"OwnDecimals", haRight, 3, haRight, "1.500"},
        {"AddedLeft", haRight, 2, haRight, "1.50"}, {"AddedCentre", haCenter, 2, haCenter, "1.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const int col = columnOf(body, c.column);
        ASSERT_GE(col, 0);
        EXPECT_EQ(body.columns[col].alignment, c.alignment);
        EXPECT_EQ(body.columns[col].decimals, c.decimals);
        EXPECT_EQ(host::cellAlignment(body.columns[col], body.cell(0, col)), c.cellAlignment);
        EXPECT_EQ(text(body, 0, c.column), QString::fromUtf8(c.text));
    }
    // An expression's texts go left where its numbers go right.
    host::GridCell textCell;
    textCell.value = QStringLiteral("x");
    EXPECT_EQ(host::cellAlignment(body.columns[columnOf(body, "Expr")], textCell), haLeft);
}

TEST(GridCells, BadTextsShowErrorAndAreReportedOncePerGrid)
{
    LmmLines f;
    for (int i = 0; i < 3; ++i)
        f.line({{"Code", "R00001"}}, {});
    // Three ways to fail. Bad lacks a comma and can't be read; Missing names a field the table
    // does not have; Fault reads well but gives FloatToStr a text, which fails when the row is
    // worked out.
    auto setting = settingOf("FBFXLMMDetail", {{"Bad", "", "IIF(~ResID.Code = 'R00001' 1, 2)"},
                                               {"Missing", "NoSuchField", "NoSuchField"},
                                               {"Fault", "", "FloatToStr(~ResID.Code)"}});
    const host::GridBody body = bodyOf(*setting, {f.lines});
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(text(body, r, "Bad"), QString("#ERROR"));
        // A field that does not exist leaves the cell empty, not #ERROR, but it is still reported.
        EXPECT_EQ(text(body, r, "Missing"), QString());
        EXPECT_EQ(text(body, r, "Fault"), QString("#ERROR"));
    }
    // Three rows fail in three columns, and yet there are three reports and not nine.
    ASSERT_EQ(body.errors.size(), 3);
    EXPECT_EQ(body.errors[0].column, QString("Bad"));
    EXPECT_EQ(body.errors[0].table, QString("FBFXLMMDetail"));
    // Counted from 0, character 27 is the 1 after the closing quote and the space, where a comma
    // was expected.
    EXPECT_EQ(body.errors[0].position, 27);
    EXPECT_TRUE(body.errors[1].message.contains("NoSuchField"));
    EXPECT_TRUE(body.errors[2].message.contains("R00001"));
}

// Records the node each cell was asked with.
struct NodeWitness : KMVGridEventHandler {
    QList<QPair<int, int>> seen; // row number, record id
    // Noting just column 0 gives one entry for each row computed. A missing node is noted as -1,
    // so it would show up in the comparison.
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &, const TDXRecord &,
                          QVariant &, bool &) override
    {
        if (column == 0)
            seen.append({node ? node->rowNo() : -1, node ? node->record().id() : -1});
    }
};

TEST(GridCells, RowsComputedOnDemandEqualTheWholeBody)
{
    LmmLines f;
    // Rows 1 and 3 have the code the expression looks for, and each row has its own numbers, so a
    // cell taken from the wrong row would differ.
    for (int i = 0; i < 4; ++i)
        f.line({{"Code", i % 2 ? "R00001" : "C1"}},
               {{"OverHighZHGRQuantity", 1.5 + i}, {"DE_BudgetRate", 10.0 * i}});
    auto setting = settingOf(
        "FBFXLMMDetail",
        {{"Rate", "DE_BudgetRate", "DE_BudgetRate"},
         {"Over", "", "IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')"},
         {"Gone", "NoSuchField", "NoSuchField"}});
    const host::GridBody whole = bodyOf(*setting, {f.lines});

    TDXGridDataSource source(setting.get());
    KMVGridEventHandler root(&source);
    NodeWitness witness;
    root.addHandler(&witness);
    host::GridBodyBuilder builder(*setting, root, source);
    EXPECT_TRUE(builder.errors().isEmpty()); // the missing field shows with the first row
    // Row r of the whole body is record r of the table just where this holds; the comparison below
    // depends on it.
    ASSERT_TRUE(host::rowsAreTableOrder({f.lines}));
    // computeRow writes through a bare pointer, so the buffer needs room for a cell of each
    // column.
    QVector<host::GridCell> cells(builder.columns().size());
    cells[0].font.set = true; // stale content of a reused buffer
    // Out of order and with row 1 left out, so that no row can lean on the one computed before it.
    // The row number passed is counted from 1.
    for (int r : {3, 0, 2}) {
        builder.computeRow({f.lines.records(r), 0}, r + 1, cells.data());
        for (int c = 0; c < cells.size(); ++c) {
            EXPECT_EQ(cells[c].value, whole.cell(r, c).value) << r << c;
            EXPECT_EQ(cells[c].source, whole.cell(r, c).source) << r << c;
            EXPECT_FALSE(cells[c].font.set);
        }
    }
    // Without the data source's nodes the handlers still see each row's number and record.
    const QList<QPair<int, int>> expected{
        {4, f.lines.records(3).id()}, {1, f.lines.records(0).id()}, {3, f.lines.records(2).id()}};
    EXPECT_EQ(witness.seen, expected);
    // Three rows ran into the missing field, but it is reported once.
    ASSERT_EQ(builder.errors().size(), 1);
    EXPECT_EQ(builder.errors()[0].text, QString("NoSuchField"));
}

TEST(GridRows, TableOrderIsRecognisedOnlyWhereNothingReordersTheRows)
{
    TDXModel model = TDXModel::create();
    TDXTable flat = testsupport::makeTable(model, "DB", "Flat", {"FlatID:int!0", "Code"});
    TDXTable tree = testsupport::makeTable(model, "DB", "Tree", {"TreeID:int!0", "PID:int>Tree"});
    TDXTable details =
        testsupport::makeTable(model, "DB", "Detail", {"DetailID:int!0", "FlatID:int>Flat"});
    const TDXRecord master = testsupport::addRow(flat);
    struct Case {
        const char *name;
        QVector<TDXTable> tables;
        TDXRecord master;
        bool flat;
    };
    // Table order means that row n is record n. The tree holds one row without a parent and the
    // details table none at all, and still both are refused: the tables' links decide, not what
    // happens to be in them.
    const QList<Case> cases{
        {"one plain table", {flat}, {}, true},
        {"a master of an unrelated table (no row is its detail)",
         {flat},
         testsupport::addRow(tree),
         false},
        {"a master of the table itself", {flat}, master, true},
        {"a tree table", {tree}, {}, false},
        {"details of a master", {details}, master, false},
        {"a further table hanging under the first", {flat, details}, {}, false},
        {"no table", {}, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(host::rowsAreTableOrder(c.tables, c.master), c.flat) << c.name;
}

TEST(GridCells, NumbersWithFixedDecimalsAndSeparators)
{
    struct Case {
        QVariant value;
        int decimals;
        const char *grouped;
        const char *plain;
    };
    // With decimals at -1 a double gets two places and an int stays bare; with 2 the int 12345
    // becomes 12,345.00. A text that looks like a number is not grouped or padded. A bool ignores
    // the decimals.
    const Case cases[] = {
        {1234567.891, -1, "1,234,567.89", "1234567.89"},
        {234.565, 3, "234.565", "234.565"},
        {-1000.0, 0, "-1,000", "-1000"},
        {0.1, -1, "0.10", "0.10"},
        {12345, -1, "12345", "12345"}, // integers as they stand
        {12345, 2, "12,345.00", "12345.00"},
        {true, -1, "☑", "☑"}, // tick boxes, so an unticked flag is not an empty cell
        {false, 2, "☐", "☐"},
        {QString("960000"), 2, "960000", "960000"}, // a text stays as it was made
        {QString("ZYGCZGJ*0.96"), 2, "ZYGCZGJ*0.96", "ZYGCZGJ*0.96"},
        {QVariant(), 2, "", ""},
        {0.015, -1, "0.02", "0.02"}, // half away from zero on the digits as written
        {-2.675, 2, "-2.68", "-2.68"},
    };
    for (const Case &c : cases) {
        host::GridColumn column;
        column.decimals = c.decimals;
        host::GridCell cell;
        cell.value = c.value;
        EXPECT_EQ(host::cellText(column, cell, true), QString::fromUtf8(c.grouped));
        EXPECT_EQ(host::cellText(column, cell, false), QString::fromUtf8(c.plain));
    }
    // An unset flag is false: an empty box, not an empty cell; an empty text cell stays empty.
    host::GridColumn flag;
    // The column, not the cell, knows that this is a flag: the cell's value is null, and without
    // the mark it would read as empty text.
    flag.boolean = true;
    EXPECT_EQ(host::cellText(flag, host::GridCell()), QString(QChar(0x2610)));
    host::GridCell error;
    // An error comes before the tick box, so a failed flag is not mistaken for an unticked one.
    error.error = true;
    EXPECT_EQ(host::cellText(flag, error), QStringLiteral("#ERROR"));
}

// ---- Renderers ---------------------------------------------------------------------------

// A run with two title groups over four visible columns and one hidden column.
host::FrameRun sampleRun(LmmLines &f, int rows)
{
    // Row i has the rate 1000*i + 0.5, so row 2 shows 2,000.50, and row 0 alone has the code for
    // which SS_Days shows 2.5. Lines are added to f at each call; a second call on the same f
    // yields a body with the earlier rows too.
    for (int i = 0; i < rows; ++i)
        f.line({{"Code", i == 0 ? "R00001" : "X"}},
               {{"DE_BudgetRate", 1000.0 * i + 0.5}, {"OverHighZHGRQuantity", 2.5}});
    host::FrameRun run;
    run.frameURL = QStringLiteral("nrt://job/bq/lmm-detail");
    run.extensionClass = QStringLiteral("SomeExtension");
    run.setting = settingOf(
        "FBFXLMMDetail",
        {{"Seq", "", ""},
         {"SS_Rate", "DE_BudgetRate", "DE_BudgetRate"},
         {"SS_Days", "", "IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')"},
         {"Hidden", "", ""},
         {"SD_Rate", "DE_BudgetRate", ""}});
    run.setting->colSettings()->items(3)->setVisible(false);
    run.setting->titleRows().append(host::TitleRow());
    // Groups list their columns by identity; Hidden and Seq belong to none.
    run.setting->titleRows()[0].groups.append({QStringLiteral("送审"), {"SS_Rate", "SS_Days"}});
    run.setting->titleRows()[0].groups.append({QStringLiteral("审定"), {"SD_Rate"}});
    // The merged set holds identities in lower case: "seq" is the column Seq.
    run.setting->titleRows()[0].verticallyMerged.insert("seq");
    run.body = bodyOf(*run.setting, {f.lines});
    return run;
}

TEST(GridRender, JsonCarriesTheRequiredKeysAndEveryCell)
{
    LmmLines f;
    const host::FrameRun run = sampleRun(f, 3);
    host::GridRenderContext context;
    context.project = "job.TDX";
    context.audit = "budget";
    context.view = "job";
    const QJsonObject json = testsupport::gridJsonOf(run, context);
    for (const char *key :
         {"frame", "project", "columns", "titleRows", "rows", "journal", "errors"})
        EXPECT_TRUE(json.contains(key)) << key;
    for (const char *key : {"url", "function", "extension", "audit", "view"})
        EXPECT_TRUE(json["frame"].toObject().contains(key)) << key;
    // The hidden column is exported too, marked as not visible.
    EXPECT_EQ(json["columns"].toArray().size(), 5);
    EXPECT_FALSE(json["columns"].toArray()[3].toObject()["visible"].toBool());
    // No fixed columns, no "fixed" key; with two, the setting's first two columns carry it.
    EXPECT_FALSE(json["columns"].toArray()[0].toObject().contains("fixed"));
    // f now holds six lines, but just the columns are looked at here. A missing "fixed" key reads
    // as false, which covers columns 2 to 4.
    host::FrameRun fixed = sampleRun(f, 3);
    fixed.setting->setFixedEditCols(2);
    const QJsonArray columns = testsupport::gridJsonOf(fixed, context)["columns"].toArray();
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(columns[c].toObject()["fixed"].toBool(), c < 2) << c;
    const QJsonArray rows = json["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["table"].toString(), QString("FBFXLMMDetail"));
    EXPECT_EQ(first["level"].toInt(), 0);
    const QJsonObject days = first["cells"].toObject()["SS_Days"].toObject();
    EXPECT_EQ(days["text"].toString(), QString("2.5"));
    EXPECT_EQ(days["source"].toString(), QString("expression"));
    const QJsonObject rate = rows[2].toObject()["cells"].toObject()["SS_Rate"].toObject();
    EXPECT_EQ(rate["text"].toString(), QString("2,000.50"));
    EXPECT_EQ(rate["value"].toDouble(), 2000.5);
}

TEST(GridRender, TextBordersAlignAndLongTablesSayHowManyRowsShow)
{
    LmmLines f;
    const host::FrameRun run = sampleRun(f, 60);
    // The context is left at its defaults, which cut the table at 50 rows.
    host::GridRenderContext context;
    const QStringList lines = host::renderGridText(run, context).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QString("50 of 60 rows shown"));
    // Every table line is as wide as the top border, and the body's borders sit under the
    // caption row's.
    const int width = host::displayWidth(lines.first());
    QString captionRow;
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        EXPECT_EQ(host::displayWidth(line), width) << qPrintable(line);
        if (line.contains(QString("DE_BudgetRate")) || line.contains(QString("SS_Rate")))
            captionRow = line;
    }
    // Gives the display position of each border in a line. Characters are taken as whole code
    // points and counted by display width, since a Chinese one takes two places and an index into
    // the string would drift.
    auto borders = [](const QString &line) {
        QVector<int> at;
        int x = 0;
        for (uint u : line.toUcs4()) {
            const QString glyph = QString::fromUcs4(&u, 1);
            if (glyph == "|" || glyph == "+")
                at << x;
            x += host::displayWidth(glyph);
        }
        return at;
    };
    // From the end: the note on rows shown, the bottom border, the last row.
    const QString bodyLine = lines[lines.size() - 3];
    ASSERT_TRUE(bodyLine.startsWith('|'));
    EXPECT_EQ(borders(bodyLine).size(), 5); // four visible columns, the hidden one left out
    EXPECT_EQ(borders(bodyLine), borders(lines[lines.size() - 2]));
    // The fifth value is the limit; 0 means no limit, so the 60 rows appear and the note is left
    // out.
    EXPECT_TRUE(host::renderGridText(run, {QString(), QString(), QString(), QString(), 0})
                    .contains("0.50")); // row 0 is there
    EXPECT_FALSE(host::renderGridText(run, {QString(), QString(), QString(), QString(), 0})
                     .contains("rows shown"));
}

TEST(GridRender, HtmlHeaderSpansMatchTheColumnsAndMarksAreThere)
{
    LmmLines f;
    host::FrameRun run = sampleRun(f, 2);
    // Cells lie in one list row by row, so index 1 is SS_Rate of the first row. Both marks are set
    // by hand after the body is built, which tests the renderer apart from whatever would produce
    // them.
    run.body.cells[1].source = CellSource::Region;
    run.body.columns[4].change = host::ColumnChange::Added;
    const QString page =
        host::renderGridHtmlPage(run, {"job.TDX", "budget", "job", "2026-12-23", 50});
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    // The page has to stand alone: no script and no address to fetch from.
    EXPECT_FALSE(page.contains("<script"));
    EXPECT_FALSE(page.contains("http"));
    EXPECT_TRUE(page.contains("<title>job.TDX · sub-item resource detail (分部分项人材机明细) · "
                              "SomeExtension · 2026-12-23</title>"));
    // Row 0 of the header: the merged Seq cell, 送审 over two columns, 审定 over one, each group
    // naming the columns beneath it.
    EXPECT_TRUE(
        page.contains("<th rowspan=\"2\" data-column=\"Seq\">Seq</th>"
                      "<th colspan=\"2\" class=\"group\" data-columns=\"SS_Rate SS_Days\">送审</th>"
                      "<th class=\"group\" data-columns=\"SD_Rate\">审定</th>"));
    const QRegularExpression cols("<col ");
    // One for each visible column; the space in the pattern keeps it from matching colgroup.
    EXPECT_EQ(page.count(cols), 4);
    EXPECT_EQ(page.count(QRegularExpression("<tr data-table")), 2);
    EXPECT_EQ(page.count("<td class=\"r region\""), 1); // a fractional field's column: right
    EXPECT_TRUE(page.contains("class=\"col-added\""));
    EXPECT_TRUE(page.contains("class=\"legend\""));
}

TEST(GridRender, CsvHeadsColumnsWithTheirTitlesAndTsvKeepsIdentitiesAndRawValues)
{
    LmmLines f;
    const host::FrameRun run = sampleRun(f, 3);
    const QStringList csv = host::renderGridCsv(run, {}).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 4);
    // A column under a title group is headed group/caption. Seq has no group and stands alone, and
    // the hidden column is left out.
    EXPECT_EQ(csv[0], QString("Seq,送审/SS_Rate,送审/SS_Days,审定/SD_Rate"));
    // Numbers carry no thousands separators here, as the comma parts the fields.
    EXPECT_TRUE(csv[3].contains(",2000.50,")) << qPrintable(csv[3]);
    host::CsvOptions identities;
    identities.identities = true;
    EXPECT_EQ(host::renderGridCsv(run, identities).section("\r\n", 0, 0),
              QString("Seq,SS_Rate,SS_Days,SD_Rate"));
    const QStringList tsv = host::renderGridTsv(run).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(tsv[0].split('\t').size(), 11);
}

TEST(GridRender, CsvTextsAreNeverFormulasAndQuoteAsTheStandardSays)
{
    LmmLines f;
    host::FrameRun run = sampleRun(f, 1);
    // A text that starts with =, +, - or @ gets an apostrophe in front so that a spreadsheet takes
    // it as text; the number -600 does not. Line breaks and control characters are written as
    // escapes, so a record stays on one line.
    const struct {
        QVariant value;
        QString field;
    } cases[] = {
        {QString("=1+1"), "'=1+1"},
        {QString("+SUM(A1)"), "'+SUM(A1)"},
        {QString("-3"), "'-3"},
        {QString("@cmd"), "'@cmd"},
        {QString("a,b"), "\"a,b\""},
        {QString("say \"hi\""), "\"say \"\"hi\"\"\""},
        // Control characters and direction marks as the grid shows them, never raw.
        {QString("two\nlines"), "two\\nlines"},
        {QString("bell\x07"), "bell\\x07"},
        {QStringLiteral("abc") + QChar(0x202E) + "fed", "abc\\u202Efed"},
        {QChar(0x200F) + QStringLiteral("rtl"), "\\u200Frtl"},
        {QString("=A1\x07"), "'=A1\\x07"},
        {QString("<b>送审</b>"), "<b>送审</b>"},
        {-600.0, "-600.00"}, // a number keeps its sign
    };
    for (const auto &c : cases) {
        run.body.cells[1].value = c.value; // SS_Rate of the only row
        run.body.cells[1].error = false;
        const QString line = host::renderGridCsv(run, {}).section("\r\n", 1, 1);
        // Section 1 onward drops the Seq field. The rest of the line is compared by its start
        // alone, because one expected field holds a comma and splitting there would cut it.
        EXPECT_EQ(line.section(',', 1).left(c.field.size()), c.field) << qPrintable(line);
    }
}

} // namespace

TEST(GridRender, CellsThatDifferFromTheHostsOwnGridAreMarkedAndSayWhatTheHostShows)
{
    LmmLines f;
    host::FrameRun run = sampleRun(f, 2);
    host::GridBody hostBody = run.body;
    // The host shows another rate in row 1; it has no column Seq (as if the region added it),
    // and its rows come in the other order, so rows are matched by record, not by place.
    const int rate = 1;
    // Row 1 starts after one row's worth of cells, so with five columns this is cell 6.
    hostBody.cells[hostBody.columns.size() + rate].value = 7.25;
    hostBody.columns[0].identity = QStringLiteral("NotSeq");
    // Rows and their cells are swapped together; otherwise the host's records would carry each
    // other's values.
    std::swap(hostBody.rows[0], hostBody.rows[1]);
    const int columns = hostBody.columns.size();
    for (int c = 0; c < columns; ++c)
        std::swap(hostBody.cells[c], hostBody.cells[columns + c]);
    host::GridRenderContext context;
    context.limit = 0;
    context.compareTo = &hostBody;
    const QString html = host::renderGridHtmlSection(run, context);
    // Matched by place, the rates would differ in both rows: 0.5 against 7.25 and 1,000.50 against
    // 0.5. One mark shows that records were matched, and that the column without a host
    // counterpart gets none.
    EXPECT_EQ(html.count(QRegularExpression("<td class=\"[^\"]*\\bdiffers\\b")), 1)
        << qPrintable(html);
    // Either spelling of the apostrophe is accepted, escaped or plain.
    EXPECT_TRUE(html.contains("title=\"the host&#39;s own grid shows 7.25\"") ||
                html.contains("title=\"the host's own grid shows 7.25\""))
        << qPrintable(html);
    // Without the host's grid nothing is marked.
    context.compareTo = nullptr;
    EXPECT_FALSE(host::renderGridHtmlSection(run, context).contains("differs"));
}
