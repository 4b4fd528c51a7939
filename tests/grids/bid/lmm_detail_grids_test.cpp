/*
 * Runs grid and toolbar extensions, mostly over default layouts, and compares the finished
 * setting, written as text, with the expected columns, titles and rules. Tables of grids and cases
 * drive most of the tests, so one test body covers several extension classes, each built afresh by
 * a factory in its row. Where the way to the result matters, the setting's journal is switched on
 * after loading and preparation, so that it holds just what customizeGridSetting did. Two columns
 * steer the detail grids: original usage brings the red rule, machine labour brings the new
 * columns, the moves and the headings.
 */
#include "grids/bid/lmm_detail_grids.h"

#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Utils = NRTBaseGridSettingUtils;

const QString winter = QStringLiteral("冬季施工");
const QString night = QStringLiteral("夜间施工");
const QString originalUsage = QStringLiteral("原始含量");
const QString machineLabour = QStringLiteral("机上人工消耗量");
const QString labourDays = QStringLiteral("综合工日数量");
const QString standardNormMachineLabour = QStringLiteral("送审_标准定额_机上人工消耗量");

// Joining with one space lets an expected column order be written as a single literal and makes a
// mismatch print as one line. toStdString gives UTF-8, which the narrow Chinese literals in the
// expectations have to match.
std::string text(const QStringList &list)
{
    return list.join(QLatin1Char(' ')).toStdString();
}

// Lists the columns in setting order, hidden ones included, so a column can appear here and be
// absent from visible().
std::string ids(const KMVGridSetting &setting)
{
    return text(testsupport::columnIds(setting));
}

std::string visible(const KMVGridSetting &setting)
{
    return text(testsupport::visibleIds(setting));
}

// Each heading is rendered with its first and last column, as in
// 审定[JS_HTN_FBFX_SD_Usage..机上人工消耗量], so a group that ends one column too early or too late shows
// up in the text.
std::string groups(const KMVGridSetting &setting)
{
    return testsupport::titleGroupsText(setting).toStdString();
}

// "edit/display" of the column in the named table setting, or "<none>".
std::string binding(const KMVGridSetting &setting, const QString &table, const QString &identity)
{
    const KMVTableSetting *t = setting.tableSettings()->find(table);
    // Field settings run parallel to the columns: the column's index in colSettings also picks its
    // entry in the table's fieldSettings. An absent table or column leaves f null, while a column
    // without an edit field still gives a text, one that starts with the slash.
    const int at = setting.colSettings()->indexOf(identity);
    const KMVCustomFieldSetting *f = t && at >= 0 ? t->fieldSettings()->items(at) : nullptr;
    return f ? (f->editField() + QLatin1Char('/') + f->displayExpr()).toStdString() : "<none>";
}

// Adds up the rules of all tables, so an expected count of 0 or 1 also catches a rule that landed
// in a second table besides the right one.
int ruleCount(const KMVGridSetting &setting)
{
    int n = 0;
    for (int i = 0; i < setting.tableSettings()->count(); ++i)
        n += setting.tableSettings()->items(i)->rules()->count();
    return n;
}

// ---- Item grids ----------------------------------------------------------------------------

struct UnitProject {
    explicit UnitProject(const QVariantMap &options, int categoryCode)
    {
        job.info.config.model = testsupport::optionModel(options);
        job.info.config.categoryCode = categoryCode;
    }
    // Declared before ui, whose initializer takes its address. Members are built in this order and
    // destroyed in reverse, so the job exists for the whole life of ui.
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService> ui{&job};
};

using ItemFactory = std::function<std::unique_ptr<NRTGridFrameExtension>(IKMVUIService *)>;

// Hides the concrete class behind one function type, so that a single table can hold several
// classes. The unique_ptr<T> converts to a base pointer on return, which requires T to derive from
// NRTGridFrameExtension.
template <class T> ItemFactory make()
{
    return [](IKMVUIService *ui) { return std::make_unique<T>(ui); };
}

struct ItemGrid {
    const char *name;
    ItemFactory create;
    QString url;
};

// Four classes over two layouts: the first and third rows load the same URL, as do the second and
// fourth. The same expectations therefore have to hold for both classes of a pair.
const ItemGrid itemGrids[] = {
    {"YSFBFX", make<AXMYSHLJFBFXGridFrameExtension>(), NRTJobFrameURLUtils::bqGridFrameURL()},
    {"YSCSXM", make<AXMYSHLJCSXMGridFrameExtension>(), NRTJobFrameURLUtils::measureGridFrameURL()},
    {"JSFBFX", make<AXMJSHLJFBFXGridFrameExtension>(), NRTJobFrameURLUtils::bqGridFrameURL()},
    {"JSCSXM", make<AXMJSHLJCSXMGridFrameExtension>(), NRTJobFrameURLUtils::measureGridFrameURL()},
};

// Options and category are the input, the two flags the expected outcome. The flags are
// independent of each other, and the cases below cover all four combinations.
struct ItemCase {
    const char *name;
    QVariantMap options;
    int category;
    bool winterShown;
    bool nightShown;
};

// The winter column follows the series, compared without regard to letter case: HLJ2019 and
// hlj2019 show it, HLJ2010 or no series does not. The night column shows for category 3100 and not
// for 1000, unless the style option is 4; a missing style does not stop it, as NightRuleOnly
// shows.
const ItemCase itemCases[] = {
    {"Series2019Only", {{pfnNormDBSeriesID, QStringLiteral("HLJ2019")}}, 1000, true, false},
    {"Series2019AnyCase", {{pfnNormDBSeriesID, QStringLiteral("hlj2019")}}, 1000, true, false},
    {"NightRuleOnly", {{pfnNormDBSeriesID, QStringLiteral("HLJ2010")}}, 3100, false, true},
    {"Both",
     {{pfnNormDBSeriesID, QStringLiteral("HLJ2019")}, {pfnBQEstiStyle, 3}},
     3100,
     true,
     true},
    {"BillStyle4StopsTheNightRule",
     {{pfnNormDBSeriesID, QStringLiteral("HLJ2019")}, {pfnBQEstiStyle, 4}},
     3100,
     true,
     false},
    {"Neither", {{pfnNormDBSeriesID, QStringLiteral("HLJ2010")}}, 1000, false, false},
    {"NoSeriesOption", {{pfnBQEstiStyle, 3}}, 1000, false, false},
};

TEST(LMMItemGrids, SeasonalColumnsFollowTheUnitProject)
{
    for (const ItemGrid &grid : itemGrids) {
        for (const ItemCase &c : itemCases) {
            SCOPED_TRACE(std::string(grid.name) + "/" + c.name);
            UnitProject project(c.options, c.category);
            auto ext = grid.create(&project.ui);
            auto setting = testsupport::loadLayout(grid.url);
            // A fatal assertion leaves the whole test function, so a layout that fails to load
            // ends both loops here instead of being dereferenced below.
            ASSERT_TRUE(setting);
            const std::string before = ids(*setting);
            setting->enableJournal();
            ext->customizeGridSetting(setting.get());

            // Both seasonal columns already belong to the layout. The extension may reveal them,
            // but must not add, drop or move a column.
            EXPECT_EQ(ids(*setting), before);
            const KMVColSetting *w = setting->colSettings()->findColSetting(winter);
            const KMVColSetting *n = setting->colSettings()->findColSetting(night);
            ASSERT_TRUE(w && n);
            EXPECT_EQ(w->visible(), c.winterShown);
            EXPECT_EQ(w->visibleCondition(), c.winterShown ? QStringLiteral("=True") : QString());
            EXPECT_EQ(n->visible(), c.nightShown);
            EXPECT_EQ(n->visibleCondition(), c.nightShown ? QStringLiteral("=True") : QString());
            EXPECT_EQ(w->caption(), winter);
            // One recorded operation per revealed column, although visible() and
            // visibleCondition() are both affected: "Both" expects 1 + 1 = 2 entries, "Neither" 0
            // + 0 = 0. A column that stays hidden must be left untouched, not hidden a second
            // time.
            EXPECT_EQ(setting->journal().size(), int(c.winterShown) + int(c.nightShown));
        }
    }
}

TEST(LMMItemGrids, WithoutAUnitProjectNothingChanges)
{
    host::UIService<INRTJobUIService> noJob;
    for (const ItemGrid &grid : itemGrids) {
        // The two ways of having no unit project: no service at all, and a service built without a
        // job. The casts give the braced list a single element type.
        for (IKMVUIService *ui :
             {static_cast<IKMVUIService *>(nullptr), static_cast<IKMVUIService *>(&noJob)}) {
            auto ext = grid.create(ui);
            auto setting = testsupport::loadLayout(grid.url);
            ASSERT_TRUE(setting);
            setting->enableJournal();
            ext->customizeGridSetting(setting.get());
            EXPECT_TRUE(setting->journal().isEmpty()) << grid.name;
            // A null setting has to be accepted too, with either kind of service; this call passes
            // by not crashing.
            ext->customizeGridSetting(nullptr);
        }
    }
}

// ---- Labour/material/machine detail grids ------------------------------------------------

using DetailFactory = std::function<std::unique_ptr<AXMYSHLJFBFXLMMDetailGridFrameExtension>()>;

// The null service is enough because no expectation for the detail grids depends on a unit
// project. The factory's return type limits T to the sub-item extension and classes derived from
// it.
template <class T> DetailFactory makeDetail()
{
    return [] { return std::make_unique<T>(nullptr); };
}

struct DetailGrid {
    const char *name;
    DetailFactory create;
    QString url;
    QString sdMarket;     // approved market-rate column of the layout
    QString ssMarket;     // last column of the submitted group
    QString ruleTable;    // the table setting that gets the red rule, or empty
    QString standardEdit; // edit field of the submitted standard-norm column
};

// The rows hold what differs between the layouts. Measure has the approved tax rate in place of
// the market rate and no edit field for the standard-norm column. The two MixRes rows share one
// class, end their submitted group at another column and expect no rule.
const DetailGrid detailGrids[] = {
    {"SubItem", makeDetail<AXMYSHLJFBFXLMMDetailGridFrameExtension>(),
     NRTJobFrameURLUtils::bqLMMDetailGridFrameURL(), c_sIdentity_SD_MarketRate,
     c_sIdentity_SS_MarketTaxRate, ptnFBFXLMMDetail, pfnDE_OriginalUsage},
    {"Measure", makeDetail<AXMYSHLJMeasureLMMDetailGridFrameExtension>(),
     NRTJobFrameURLUtils::measureLMMDetailGridFrameURL(), c_sIdentity_SD_MarketTaxRate,
     c_sIdentity_SS_MarketTaxRate, ptnCSXMLMMDetail, QString()},
    {"SubItemMixRes", makeDetail<AXMYSHLJMixResLMMDetailGridFrameExtension>(),
     NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL(), c_sIdentity_SD_MarketRate,
     c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate, QString(), pfnDE_OriginalUsage},
    {"MeasureMixRes", makeDetail<AXMYSHLJMixResLMMDetailGridFrameExtension>(),
     NRTJobFrameURLUtils::measureMixResLMMDetailGridFrameURL(), c_sIdentity_SD_MarketRate,
     c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate, QString(), pfnDE_OriginalUsage},
};

// Compared as a whole string with the rule's condition, so every space and bracket counts. A
// change to the condition in the extension has to be repeated here literally.
const QString ruleRecordCondition = QStringLiteral(
    "(~ResID.CostTypeID = 1) and ((~ResID.IsForceModifyBudgetRate) and "
    "(~ResID._BudgetRate<>~ResID.__BudgetRate)) or ((~ResID.OriginalBudgetRate <> null) and "
    "(~ResID.OriginalBudgetRate <> ~ResID._BudgetRate)) and (Symbol=4)");

TEST(LMMDetailGrids, DefaultLayoutsReadAsStandardSubmittedApproved)
{
    for (const DetailGrid &grid : detailGrids) {
        SCOPED_TRACE(grid.name);
        auto ext = grid.create();
        auto setting = testsupport::loadLayout(grid.url);
        ASSERT_TRUE(setting);
        ext->customizeGridSetting(setting.get());

        const std::string ss = grid.ssMarket.toStdString();
        const std::string sd = grid.sdMarket.toStdString();
        // The fixed parts are common to the four layouts; ss and sd fill in the market columns.
        // For SubItem the approved part begins JS_HTN_FBFX_SD_Usage 原始含量 SD_MarketRate 机上人工消耗量:
        // machine labour comes right behind the market column, with wastage and quantity after it.
        EXPECT_EQ(ids(*setting),
                  "Code Name Spec Unit YS_LMM_FBFX_BZDE_Usage YS_LMM_FBFX_BZDE_Rate "
                  "送审_标准定额_机上人工消耗量 YS_LMM_FBFX_SS_Usage SS_Quantity " +
                      ss + " JS_HTN_FBFX_SD_Usage 原始含量 " + sd +
                      " 机上人工消耗量 SD_WastageRatio SD_Quantity SD_MarketAmount 综合工日数量");
        // The column keeps its place in the list above but must be hidden from the user.
        EXPECT_EQ(visible(*setting).find("原始含量"), std::string::npos);
        ASSERT_EQ(setting->titleRows().size(), 1);
        EXPECT_EQ(groups(*setting),
                  "标准定额[YS_LMM_FBFX_BZDE_Usage..送审_标准定额_机上人工消耗量] "
                  "送审[YS_LMM_FBFX_SS_Usage.." +
                      ss + "] 审定[JS_HTN_FBFX_SD_Usage..机上人工消耗量]");
        // The set holds identities in lower case, hence "code" for the column Code. Both columns
        // checked here lie outside the three groups, so their title cells are merged vertically
        // instead of standing under a heading.
        EXPECT_TRUE(setting->titleRows().at(0).verticallyMerged.contains(QStringLiteral("code")));
        EXPECT_TRUE(setting->titleRows().at(0).verticallyMerged.contains(labourDays));

        const KMVColSetting *standard =
            setting->colSettings()->findColSetting(standardNormMachineLabour);
        ASSERT_TRUE(standard);
        EXPECT_EQ(standard->caption(), machineLabour);
        EXPECT_EQ(standard->displayWidth(), 90);
        EXPECT_EQ(standard->horzAlignment(), 2);
        EXPECT_EQ(standard->flagText(), QStringLiteral("True"));
        EXPECT_EQ(standard->cellKind(), 0);
        // The display field is the same for all four layouts, while the edit field comes from the
        // table. For Measure it is empty, so the expected text is "/DE_OriginalUsage".
        EXPECT_EQ(binding(*setting, ptnMixResLMMDetail, standardNormMachineLabour),
                  (grid.standardEdit + QStringLiteral("/DE_OriginalUsage")).toStdString());
        EXPECT_EQ(setting->colSettings()->findColSetting(machineLabour)->displayWidth(), 90);

        const KMVColSetting *days = setting->colSettings()->findColSetting(labourDays);
        ASSERT_TRUE(days);
        EXPECT_EQ(days->caption(), labourDays);
        EXPECT_EQ(days->displayWidth(), 90);
        EXPECT_EQ(days->horzAlignment(), 2);
        EXPECT_EQ(days->flagText(), QStringLiteral("False"));
        EXPECT_EQ(days->cellKind(), 2);
        for (const QString &table : {ptnFBFXLMMDetail, ptnCSXMLMMDetail})
            EXPECT_EQ(binding(*setting, table, labourDays),
                      "/IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");

        // The red budget-rate rule: only in a sub-item or measure detail table of the layout.
        EXPECT_EQ(ruleCount(*setting), grid.ruleTable.isEmpty() ? 0 : 1);
        if (!grid.ruleTable.isEmpty()) {
            const KMVTableSetting *table = setting->tableSettings()->find(grid.ruleTable);
            ASSERT_TRUE(table);
            ASSERT_EQ(table->rules()->count(), 1);
            // items(0) is typed as a general rule. The cast checks that it is a font rule, and the
            // assertion after it keeps a null pointer from the reads below.
            auto *rule = dynamic_cast<const KMVFontRule *>(table->rules()->items(0));
            ASSERT_TRUE(rule);
            EXPECT_EQ(rule->recordCondition(), ruleRecordCondition);
            EXPECT_EQ(rule->fieldCondition(), QStringLiteral("(FieldName = 'DE_BudgetRate')"));
            EXPECT_EQ(rule->fontStyles(), 1);
            EXPECT_EQ(rule->fontColor(), 0xFFFF0000u);
        }
    }
}

TEST(LMMDetailGrids, StepsRunInTheFixedOrder)
{
    auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::bqLMMDetailGridFrameURL());
    ASSERT_TRUE(setting);
    setting->enableJournal();
    AXMYSHLJFBFXLMMDetailGridFrameExtension(nullptr).customizeGridSetting(setting.get());
    const std::string all = text(testsupport::journalOperations(*setting));
    // Gives the first position of an operation in the joined journal, also when the name is part
    // of a longer one with a class prefix. An absent operation yields npos, the greatest value, so
    // it fails the comparison in which it stands on the left.
    const auto at = [&](const char *op) { return all.find(op); };
    // Rule, then addColumns, moveColumns, setColumnWidths, buildTitleRows.
    EXPECT_LT(at("setRecordCondition"), at("deleteTitleRow"));
    // The old title row goes before the columns are moved, and the new one is built after order
    // and widths are settled.
    EXPECT_LT(at("deleteTitleRow"), at("moveCol"));
    EXPECT_LT(at("moveCol"), at("setColWidth"));
    EXPECT_LT(at("setColWidth"), at("addOneTitleRow"));
    EXPECT_NE(at("combTitleCellVertical"), std::string::npos);
}

TEST(LMMDetailGrids, AddedColumnsCarryTheirArguments)
{
    // The quantity appears on the row whose resource code is R00001; other rows get an empty text.
    const QString display =
        QStringLiteral("IIF(~ResID.Code = 'R00001', FloatToStr(OverHighZHGRQuantity), '')");
    for (const DetailGrid &grid : detailGrids) {
        SCOPED_TRACE(grid.name);
        auto setting = testsupport::loadLayout(grid.url);
        ASSERT_TRUE(setting);
        setting->enableJournal();
        grid.create()->customizeGridSetting(setting.get());
        // The position is either an identity to follow, here the standard-norm rate, or -1 for the
        // end. QStringList{QString()} is a list with one empty field name, not an empty list; that
        // entry and the single display text serve both tables, as the bindings in the
        // default-layout test show. The parentheses around the expected list keep its commas from
        // splitting the macro's arguments.
        EXPECT_EQ(
            testsupport::callsOf(*setting, "addColSetting"),
            (QList<QVariantList>{{standardNormMachineLabour, QStringLiteral("True"), machineLabour,
                                  QStringList{ptnMixResLMMDetail}, QStringList{grid.standardEdit},
                                  QStringList{pfnDE_OriginalUsage}, 0,
                                  c_sIdentity_YS_LMM_FBFX_BZDE_Rate, 0, 0},
                                 {labourDays, QStringLiteral("False"), labourDays,
                                  QStringList{ptnFBFXLMMDetail, ptnCSXMLMMDetail},
                                  QStringList{QString()}, QStringList{display}, 2, -1, 0, 2}}));
    }
}

// Replaces moveColumns only and notes the order in which the steps run.
class KeepPlacesDetailExtension : public AXMYSHLJMixResLMMDetailGridFrameExtension {
public:
    using AXMYSHLJMixResLMMDetailGridFrameExtension::AXMYSHLJMixResLMMDetailGridFrameExtension;
    using Base = AXMYSHLJMixResLMMDetailGridFrameExtension;
    // The overrides write their name here before they call Base, so the list shows the order in
    // which customizeGridSetting enters the steps.
    QStringList steps;
    void addColumns(TDXGridSetting *s) override
    {
        steps << QStringLiteral("addColumns");
        Base::addColumns(s);
    }
    // Without a call to Base the columns stay where the layout and addColumns put them, while the
    // other three steps still do their full work.
    void moveColumns(TDXGridSetting *) override { steps << QStringLiteral("moveColumns"); }
    void buildTitleRows(TDXGridSetting *s) override
    {
        steps << QStringLiteral("buildTitleRows");
        Base::buildTitleRows(s);
    }
    void setColumnWidths(TDXGridSetting *s) override
    {
        steps << QStringLiteral("setColumnWidths");
        Base::setColumnWidths(s);
    }
};

TEST(LMMDetailGrids, DerivedExtensionReplacingOneStepKeepsTheOrder)
{
    KeepPlacesDetailExtension ext(nullptr);
    auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::bqMixResLMMDetailGridFrameURL());
    ASSERT_TRUE(setting);
    ext.customizeGridSetting(setting.get());
    EXPECT_EQ(text(ext.steps), "addColumns moveColumns setColumnWidths buildTitleRows");
    // With the move left out, 机上人工消耗量 still stands directly before SD_Quantity; the base step
    // would have put it behind SD_MarketRate.
    EXPECT_NE(ids(*setting).find("JS_HTN_FBFX_SD_Usage 原始含量 机上人工消耗量 SD_Quantity"),
              std::string::npos);
    // This column comes from addColumns, so its width shows that the later steps still find the
    // added columns when the step in between does nothing.
    EXPECT_EQ(setting->colSettings()->findColSetting(standardNormMachineLabour)->displayWidth(),
              90);
}

TEST(LMMDetailGrids, MachineLabourWithoutOriginalUsageGetsColumnsButNoRule)
{
    auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::bqLMMDetailGridFrameURL());
    ASSERT_TRUE(setting);
    // Takes away the condition for the rule but not the one for the added columns. The two are
    // tested separately, so the columns and the title row must still come.
    Utils::deleteColSetting(setting.get(), originalUsage);
    AXMYSHLJFBFXLMMDetailGridFrameExtension(nullptr).customizeGridSetting(setting.get());
    EXPECT_EQ(ruleCount(*setting), 0);
    EXPECT_EQ(testsupport::columnIds(*setting).last(), labourDays);
    EXPECT_TRUE(setting->colSettings()->findColSetting(standardNormMachineLabour));
    EXPECT_EQ(setting->titleRows().size(), 1);
}

TEST(LMMDetailGrids, OriginalUsageWithoutMachineLabourGetsOnlyTheRule)
{
    for (const DetailGrid &grid : detailGrids) {
        SCOPED_TRACE(grid.name);
        auto setting = testsupport::loadLayout(grid.url);
        ASSERT_TRUE(setting);
        // The reverse case: without machine labour nothing is added, moved or widened and the
        // layout's titles stay, while the rule still depends on the layout's tables. The deletion
        // comes before the journal is enabled, so it is not counted against the extension.
        Utils::deleteColSetting(setting.get(), machineLabour);
        const std::string before = ids(*setting);
        const std::string titles = groups(*setting);
        setting->enableJournal();
        grid.create()->customizeGridSetting(setting.get());
        EXPECT_EQ(ids(*setting), before);
        EXPECT_EQ(groups(*setting), titles);
        EXPECT_EQ(ruleCount(*setting), grid.ruleTable.isEmpty() ? 0 : 1);
        // Nothing but the rule and the two column tests reached the setting.
        for (const host::JournalEntry &e : setting->journal())
            EXPECT_TRUE(e.operation == QLatin1String("indexOfCol") ||
                        e.operation.startsWith(QLatin1String("KMV")))
                << e.operation.toStdString();
    }
}

TEST(LMMDetailGrids, RuleTablesAreMatchedInAnyLetterCaseAndOnlyThoseTwo)
{
    // The one column admits the rule, and with no machine labour present the rule is the sole
    // change. Tables 0 and 2 are the two detail tables in other letter cases; 1 and 3 are
    // different tables.
    auto setting = testsupport::makeSetting({originalUsage},
                                            {QStringLiteral("fbfxlmmdetail"), ptnMixResLMMDetail,
                                             QStringLiteral("CSXMLMMDETAIL"), ptnBQItem});
    AXMYSHLJFBFXLMMDetailGridFrameExtension(nullptr).customizeGridSetting(setting.get());
    const KMVTableSettings *tables = setting->tableSettings();
    // The expected counts read 1, 0, 1, 0: the sub-item extension marks the measure detail table
    // as well as its own.
    EXPECT_EQ(tables->items(0)->rules()->count(), 1);
    EXPECT_EQ(tables->items(1)->rules()->count(), 0);
    EXPECT_EQ(tables->items(2)->rules()->count(), 1);
    EXPECT_EQ(tables->items(3)->rules()->count(), 0);
    EXPECT_EQ(testsupport::columnIds(*setting), QStringList{originalUsage});
}

// A null approvedBlock or groups means that the case leaves that part unchecked.
struct MissingCase {
    const char *name;
    QStringList removed;
    QStringList added; // appended before customising
    const char *approvedBlock;
    const char *groups;
};

TEST(LMMDetailGrids, MissingOptionalColumns)
{
    // With SD_MarketRate gone, machine labour goes behind SD_MarketTaxRate; with both present it
    // follows SD_MarketRate and the tax rate stays where it was appended. The submitted group
    // needs a market column to end at: without one the heading is left out, and with both
    // settlement candidates present it ends at JS_HTW_SS_MarketTaxRate.
    const MissingCase cases[] = {
        {"NoApprovedMarketRate",
         {c_sIdentity_SD_MarketRate},
         {},
         // 机上人工消耗量 stays; wastage and quantity still follow it.
         "JS_HTN_FBFX_SD_Usage 原始含量 机上人工消耗量 SD_WastageRatio SD_Quantity SD_MarketAmount "
         "综合工日数量",
         "标准定额[YS_LMM_FBFX_BZDE_Usage..送审_标准定额_机上人工消耗量] "
         "送审[YS_LMM_FBFX_SS_Usage..SS_MarketTaxRate] 审定[JS_HTN_FBFX_SD_Usage..机上人工消耗量]"},
        {"TaxRateWhenNoMarketRate",
         {c_sIdentity_SD_MarketRate},
         {c_sIdentity_SD_MarketTaxRate},
         "JS_HTN_FBFX_SD_Usage 原始含量 SD_MarketAmount SD_MarketTaxRate 机上人工消耗量 "
         "SD_WastageRatio SD_Quantity 综合工日数量",
         nullptr},
        {"MarketRateWinsOverTaxRate",
         {},
         {c_sIdentity_SD_MarketTaxRate},
         "JS_HTN_FBFX_SD_Usage 原始含量 SD_MarketRate 机上人工消耗量 SD_WastageRatio SD_Quantity "
         "SD_MarketAmount SD_MarketTaxRate 综合工日数量",
         nullptr},
        {"NoSubmittedMarketColumn",
         {c_sIdentity_SS_MarketTaxRate},
         {},
         nullptr,
         "标准定额[YS_LMM_FBFX_BZDE_Usage..送审_标准定额_机上人工消耗量] "
         "审定[JS_HTN_FBFX_SD_Usage..机上人工消耗量]"},
        {"SettlementSubmittedMarketColumn",
         {c_sIdentity_SS_MarketTaxRate},
         {c_sIdentity_JS_HTW_SS_MarketTaxRate, c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate},
         nullptr,
         "标准定额[YS_LMM_FBFX_BZDE_Usage..送审_标准定额_机上人工消耗量] "
         "送审[YS_LMM_FBFX_SS_Usage..JS_HTW_SS_MarketTaxRate] "
         "审定[JS_HTN_FBFX_SD_Usage..机上人工消耗量]"},
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::bqLMMDetailGridFrameURL());
        ASSERT_TRUE(setting);
        for (const QString &id : c.removed)
            Utils::deleteColSetting(setting.get(), id);
        // Position -1 appends, so added columns stand at the end, in list order, when customising
        // starts. This is why SD_MarketTaxRate appears behind SD_MarketAmount in the expected
        // texts.
        for (const QString &id : c.added)
            setting->colSettings()->insertAt(-1, id);
        AXMYSHLJFBFXLMMDetailGridFrameExtension(nullptr).customizeGridSetting(setting.get());
        if (c.approvedBlock) {
            const std::string all = ids(*setting);
            // Compares everything from the first approved column to the end of the list. If that
            // column were gone, find would return npos and substr would throw, which also fails
            // the test.
            EXPECT_EQ(all.substr(all.find("JS_HTN_FBFX_SD_Usage")), c.approvedBlock);
        }
        // The check is needed because a std::string must not be compared with a null character
        // pointer.
        if (c.groups) {
            EXPECT_EQ(groups(*setting), c.groups);
        }
    }
}

// Needs no expectation: the test passes when the extension of each row returns from a null setting
// without crashing.
TEST(LMMDetailGrids, NullSettingIsIgnored)
{
    for (const DetailGrid &grid : detailGrids)
        grid.create()->customizeGridSetting(nullptr);
}

// ---- Construction-project workspace --------------------------------------------------------

TEST(UnifiedNavWorkSpace, SwitchesOffOnlyTheNormPriceRegionEntry)
{
    AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension ext(nullptr);
    // An entry on either side of the affected one shows that its neighbours stay enabled.
    host::ToolBar bar({QStringLiteral("Save"), QStringLiteral("SwitchNormPriceRegion"),
                       QStringLiteral("Export")});
    ext.customizeToolBar(&bar);
    EXPECT_TRUE(bar.findItem(QStringLiteral("Save"))->isEnabled());
    EXPECT_FALSE(bar.findItem(QStringLiteral("SwitchNormPriceRegion"))->isEnabled());
    EXPECT_TRUE(bar.findItem(QStringLiteral("Export"))->isEnabled());
}

TEST(UnifiedNavWorkSpace, ToolBarWithoutTheEntryIsLeftUnchanged)
{
    AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension ext(nullptr);
    // SwitchNormPrice is the beginning of SwitchNormPriceRegion, so this item would be disabled if
    // the extension settled for a partial match of the name.
    host::ToolBar bar({QStringLiteral("Save"), QStringLiteral("SwitchNormPrice")});
    ext.customizeToolBar(&bar);
    EXPECT_EQ(bar.count(), 2);
    for (int i = 0; i < bar.count(); ++i)
        EXPECT_TRUE(bar.items(i)->isEnabled());
    // A null toolbar must be accepted as well.
    ext.customizeToolBar(nullptr);
}

} // namespace
