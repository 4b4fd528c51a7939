/*
 * Checks how the resource summary grid and its auditing-detail grid follow the tax method of each
 * side, SS and SD, where 1 means VAT. Both methods live in one option record that the extensions
 * reach through the job service's model. The summary extension fixes them at construction, whereas
 * the detail extension reads them at each customization, so the tests set up the model at
 * different moments. The last group queries cells through a root handler to see where the detail
 * handler blanks the tax rate.
 */
#include "grids/bid/job_res_sum_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using JobService = host::Service<IAXMYSJobService>;
using JobUI = host::UIService<INRTJobUIService>;

// The SS method comes first in the arguments, as in the case tables below.
TDXModel taxModel(int ssMethod, int sdMethod)
{
    return testsupport::optionModel({{pfnSSTaxMethod, ssMethod}, {pfnTaxMethod, sdMethod}});
}

// The model is taken as const, yet the option record it leads to is changed in place, so a service
// or extension already using this model sees the new methods.
void setTaxMethods(const TDXModel &model, int ssMethod, int sdMethod)
{
    TDXRecord option = model.findTable(dbnBusinessDB, ptnOption).records(0);
    option.setAsInteger(pfnSSTaxMethod, ssMethod);
    option.setAsInteger(pfnTaxMethod, sdMethod);
}

// The blanks at the end here and at the start of the tail are separators: the expected text is
// these two joined around a case's columns.
const QString c_sCodeCols = QStringLiteral("ResCode ResName ResSpec ResUnit ");
const QString c_sTail = QStringLiteral(" AuditingDeltaAmount AuditingDeltaRemark");

// ---- Summary grid ----------------------------------------------------------------------

struct SummaryCase {
    // Tax method of each side: 1 for VAT, 0 for the other method.
    int ss, sd;
    QString columns; // after the code columns, before the tail
    // Columns that are in the setting but not visible; empty when all are shown.
    QString hidden;
    QString budgetRateCaption;
    // Each title group is written as caption[first..last], naming the columns where the merged
    // title begins and ends.
    QString titles;
};

TEST(JobResSumLayout, ByTaxMethodOfEachSide)
{
    // With SS at 1 the SS tax ratio stands before SS_Amount and the 送审 group runs on to the tax
    // amount; at 0 the group ends at SS_Amount. With SD at 1 SD_BudgetPreTaxRate follows the
    // quantity and SD_BudgetRate goes last; at 0 the two swap places and the 审定 group ends at
    // 市场价合价.
    const SummaryCase cases[] = {
        {1, 1,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate JS_HTW_RCJHZ_SS_TaxRatio "
         "SS_Amount YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetPreTaxRate SD_MarketRate "
         "SD_MarketPreTaxRate SD_TaxRatio 市场价合价 YS_SD_MarketTaxAmount SD_BudgetRate",
         "SD_BudgetRate", "预算价（除税）",
         "送审[SS_ResQuantity..YS_SS_MarketTaxAmount] 审定[SD_ResQuantity..YS_SD_MarketTaxAmount]"},
        {0, 1,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate SS_Amount "
         "JS_HTW_RCJHZ_SS_TaxRatio YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetPreTaxRate "
         "SD_MarketRate SD_MarketPreTaxRate SD_TaxRatio 市场价合价 YS_SD_MarketTaxAmount "
         "SD_BudgetRate",
         "SD_BudgetRate", "预算价（含税）",
         "送审[SS_ResQuantity..SS_Amount] 审定[SD_ResQuantity..YS_SD_MarketTaxAmount]"},
        {1, 0,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate JS_HTW_RCJHZ_SS_TaxRatio "
         "SS_Amount YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetRate SD_MarketRate "
         "SD_MarketPreTaxRate 市场价合价 SD_TaxRatio YS_SD_MarketTaxAmount SD_BudgetPreTaxRate",
         "SD_BudgetRate", "预算价（除税）",
         "送审[SS_ResQuantity..YS_SS_MarketTaxAmount] 审定[SD_ResQuantity..市场价合价]"},
        {0, 0,
         "SS_ResQuantity SS_BudgetRate YS_QD_Bid_ResSum_SS_MarketRate SS_Amount "
         "JS_HTW_RCJHZ_SS_TaxRatio YS_SS_MarketTaxAmount SD_ResQuantity SD_BudgetRate "
         "SD_MarketRate SD_MarketPreTaxRate 市场价合价 SD_TaxRatio YS_SD_MarketTaxAmount "
         "SD_BudgetPreTaxRate",
         "", "预算价", "送审[SS_ResQuantity..SS_Amount] 审定[SD_ResQuantity..市场价合价]"},
    };
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("SS %1 SD %2").arg(c.ss).arg(c.sd).toStdString());
        JobService service;
        // The model has to be in place before the extension is constructed, because that is when
        // the tax methods are read.
        service.info.config.model = taxModel(c.ss, c.sd);
        JobUI ui(&service);
        AXMHeiLongJiangYSResSumGridFrameExtension extension(&ui);
        EXPECT_EQ(extension.ssVAT(), c.ss == 1);
        EXPECT_EQ(extension.sdVAT(), c.sd == 1);
        auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::resSumGridFrameURL());
        ASSERT_TRUE(setting);
        extension.customizeGridSetting(setting.get());

        EXPECT_EQ(testsupport::columnIds(*setting).join(' '), c_sCodeCols + c.columns + c_sTail);
        // Starts from all columns and strikes out the visible ones, so what remains is the hidden
        // columns in their layout order.
        QStringList hidden = testsupport::columnIds(*setting);
        for (const QString &id : testsupport::visibleIds(*setting))
            hidden.removeOne(id);
        EXPECT_EQ(hidden.join(' '), c.hidden);
        EXPECT_EQ(testsupport::titleGroupsText(*setting), c.titles);
        // Fatal, because first() below needs a title row to exist.
        ASSERT_EQ(setting->titleRows().size(), 1);
        // The code columns stand over the caption row unmerged horizontally.
        EXPECT_TRUE(
            setting->titleRows().first().verticallyMerged.contains(QStringLiteral("rescode")));

        const KMVColSetting *rate =
            setting->colSettings()->findColSetting(c_sIdentity_SS_BudgetRate);
        ASSERT_TRUE(rate);
        EXPECT_EQ(rate->caption(), c.budgetRateCaption);
        EXPECT_EQ(rate->horzAlignment(), 0);
        EXPECT_EQ(rate->flagText(), QStringLiteral("True"));
        EXPECT_EQ(rate->cellKind(), 1);
        // The column's position also picks its field in the resource table, as the two lists run
        // in parallel.
        const int at = setting->colSettings()->indexOf(rate);
        const KMVCustomFieldSetting *field =
            setting->tableSettings()->find(ptnResource)->fieldSettings()->items(at);
        EXPECT_EQ(field->editField(), pfn_SS_BudgetRate);
        EXPECT_EQ(field->displayExpr(), pfn_SS_BudgetRate);
    }
}

// With SS at 0 and SD at 1 the rate column is first added as 除税 and then recaptioned to 含税. The
// final layout can't show this intermediate step, so the journal is compared.
TEST(JobResSumLayout, OnlyApprovedVATRecaptionsAfterAdding)
{
    JobService service;
    service.info.config.model = taxModel(0, 1);
    JobUI ui(&service);
    AXMHeiLongJiangYSResSumGridFrameExtension extension(&ui);
    auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::resSumGridFrameURL());
    ASSERT_TRUE(setting);
    setting->enableJournal();
    extension.customizeGridSetting(setting.get());
    QStringList calls;
    for (const host::JournalEntry &entry : setting->journal()) {
        QStringList args;
        for (const QVariant &a : entry.arguments)
            args << a.toString();
        // Keeps at most three arguments per call, enough for identity, flag and caption; the
        // anchor of the added column isn't compared here.
        calls << entry.operation + QLatin1Char(' ') + args.mid(0, 3).join(QLatin1Char(','));
    }
    // The layout's title row goes first and the new one is built after the moves, since a title
    // group spans whatever stands between its two end columns at that moment. The vertical merge
    // ends in a blank because its arguments yield no text.
    EXPECT_EQ(calls, (QStringList{
                         "deleteTitleRow 0",
                         "addColSetting SS_BudgetRate,True,预算价（除税）",
                         "changeColCaption SS_BudgetRate,预算价（含税）",
                         "moveCol SD_BudgetPreTaxRate,SD_ResQuantity",
                         "moveCol SD_TaxRatio,SD_MarketPreTaxRate",
                         "addOneTitleRow 0",
                         "combTitleCellHorizontal 送审,SS_ResQuantity,SS_Amount",
                         "combTitleCellHorizontal 审定,SD_ResQuantity,YS_SD_MarketTaxAmount",
                         "combTitleCellVertical ",
                     }));
}

TEST(JobResSumLayout, TaxMethodsFixedAtConstruction)
{
    JobService service;
    service.info.config.model = taxModel(0, 0);
    JobUI ui(&service);
    AXMHeiLongJiangYSResSumGridFrameExtension extension(&ui);
    // Changes both methods after construction. Had the extension read them again, the caption
    // below would be the 除税 one of the case with both at 1.
    setTaxMethods(service.info.config.model, 1, 1);
    auto setting = testsupport::loadLayout(NRTJobFrameURLUtils::resSumGridFrameURL());
    ASSERT_TRUE(setting);
    extension.customizeGridSetting(setting.get());
    EXPECT_EQ(setting->colSettings()->findColSetting(c_sIdentity_SS_BudgetRate)->caption(),
              c_sCaption_SS_BudgetRate);
}

TEST(JobResSumLayout, NoServiceNoModelAndSparseSettings)
{
    // A UI service without a service gives no tax methods, and both sides then count as not VAT.
    // The second extension goes further and has no UI service at all.
    JobUI noService(nullptr);
    AXMHeiLongJiangYSResSumGridFrameExtension plain(&noService);
    EXPECT_FALSE(plain.ssVAT());
    EXPECT_FALSE(plain.sdVAT());
    plain.customizeGridSetting(nullptr);
    AXMHeiLongJiangYSResSumGridFrameExtension none(nullptr);
    // A single-column grid: the anchors are missing, so the host appends the new column.
    auto single = testsupport::makeSetting({c_sIdentity_SS_ResQuantity}, {ptnResource});
    none.customizeGridSetting(single.get());
    EXPECT_EQ(testsupport::columnIds(*single).join(' '),
              QStringLiteral("SS_ResQuantity SS_BudgetRate"));
    // The groups' last columns are missing: the host merges nothing horizontally.
    EXPECT_EQ(single->titleRows().size(), 1);
    EXPECT_TRUE(testsupport::titleGroupsText(*single).isEmpty());
}

// ---- Auditing-detail grid --------------------------------------------------------------

TEST(JobResSumDetailLayout, ByTaxMethodReadEachTime)
{
    // The layout's own order, expected only when neither side uses VAT.
    const QString hostOrder = QStringLiteral(
        "AuditItem SD_ResQuantity SD_BudgetRate SD_MarketRate SD_MarketTaxRate SD_BudgetTaxRate "
        "SD_TaxRatio AuditingDeltaRemark");
    // With VAT on at least one side SD_BudgetTaxRate moves up behind SD_BudgetRate, and
    // SD_TaxRatio moves ahead of SD_MarketTaxRate. When both sides use VAT, SD_BudgetTaxRate is
    // hidden as well.
    const QString moved = QStringLiteral(
        "AuditItem SD_ResQuantity SD_BudgetRate SD_BudgetTaxRate SD_MarketRate SD_TaxRatio "
        "SD_MarketTaxRate AuditingDeltaRemark");
    struct Case {
        int ss, sd;
        QString columns;
        bool taxRateVisible;
    };
    JobService service;
    service.info.config.model = taxModel(0, 0);
    JobUI ui(&service);
    AXMHeiLongJiangYSResSumDetailFrameExtension extension(&ui);
    // One extension for all cases: it reads the tax methods afresh every time.
    for (const Case &c : {Case{0, 0, hostOrder, true}, Case{1, 0, moved, true},
                          Case{0, 1, moved, true}, Case{1, 1, moved, false}}) {
        SCOPED_TRACE(QStringLiteral("SS %1 SD %2").arg(c.ss).arg(c.sd).toStdString());
        setTaxMethods(service.info.config.model, c.ss, c.sd);
        // Loaded anew for each case, because customizing changes the setting in place and earlier
        // moves would carry over.
        auto setting =
            testsupport::loadLayout(AXMJobFrameURLUtils::AXMResSumAuditingDetailGridFrameURL());
        ASSERT_TRUE(setting);
        extension.customizeGridSetting(setting.get());
        EXPECT_EQ(testsupport::columnIds(*setting).join(' '), c.columns);
        EXPECT_EQ(testsupport::visibleIds(*setting).contains(c_sIdentity_SD_BudgetTaxRate),
                  c.taxRateVisible);
        // The layout has eight columns; with VAT on both sides one is hidden and seven remain
        // visible.
        EXPECT_EQ(testsupport::visibleIds(*setting).size(), c.taxRateVisible ? 8 : 7);
    }
    extension.customizeGridSetting(nullptr);
}

struct DetailGrid {
    TDXModel model;
    TDXTable resources;
    // The second identity is in lower case on purpose: the handler has to find the tax rate column
    // regardless of case.
    std::unique_ptr<TDXGridSetting> setting = testsupport::makeSetting(
        {c_sIdentity_SD_BudgetRate, c_sIdentity_SD_BudgetTaxRate.toLower()});
    TDXGridDataSource source{setting.get()};
    KMVGridEventHandler root{&source};
    TDXRecord resource;

    // The table and its record are filled in the body, once the model exists. The record holds a
    // single field, 12.5.
    DetailGrid(int ss, int sd) : model(taxModel(ss, sd))
    {
        resources = testsupport::makeTable(model, dbnBusinessDB, ptnResource,
                                           {QStringLiteral("BudgetTaxRate:float")});
        resource = testsupport::addRow(resources, {{QStringLiteral("BudgetTaxRate"), 12.5}});
    }

    // Each column is queried with the same tax rate field, so a blank can't come from the data but
    // only from the row number and the column's identity. Without withField an empty field is
    // passed.
    QVariant cell(int rowNo, int column, bool withField = true)
    {
        TDXCustomRowNode node(resource, rowNo);
        return root.queryCellValue(
            &node, column,
            withField ? resource.findField(QStringLiteral("BudgetTaxRate")) : TDXField(), resource);
    }
};

// Blank means an empty string that is really there. An invalid value doesn't count, which keeps a
// blanked cell apart from one that never had a value.
bool isBlank(const QVariant &value)
{
    return value.userType() == QMetaType::QString && value.toString().isEmpty();
}

TEST(JobResSumDetailHandler, BlanksTaxRateInTheRowOfAVATSide)
{
    struct Case {
        int ss, sd;
        bool blank1, blank2;
    };
    // Row 1 follows the SS method and row 2 the SD method. With SS 1 and SD 0, row 1 is blank and
    // row 2 still shows 12.5.
    for (const Case &c : {Case{0, 0, false, false}, Case{1, 0, true, false},
                          Case{0, 1, false, true}, Case{1, 1, true, true}}) {
        SCOPED_TRACE(QStringLiteral("SS %1 SD %2").arg(c.ss).arg(c.sd).toStdString());
        DetailGrid grid(c.ss, c.sd);
        AXMHeiLongJiangYSResSumDetailGridEventHandler handler;
        // The handler is added without any extension or service, so it has to find the tax methods
        // through the grid's own data.
        grid.root.addHandler(&handler);
        const QVariant row1 = grid.cell(1, 1), row2 = grid.cell(2, 1);
        EXPECT_EQ(isBlank(row1), c.blank1);
        EXPECT_EQ(isBlank(row2), c.blank2);
        if (!c.blank1) {
            EXPECT_EQ(row1, QVariant(12.5));
        }
        if (!c.blank2) {
            EXPECT_EQ(row2, QVariant(12.5));
        }
        // Other rows, other columns and cells without a field keep the base's value.
        EXPECT_EQ(grid.cell(3, 1), QVariant(12.5));
        // Column 0 is SD_BudgetRate, which keeps its value even in a row whose side uses VAT.
        EXPECT_EQ(grid.cell(1, 0), QVariant(12.5));
        EXPECT_EQ(grid.cell(2, 0), QVariant(12.5));
        // Blanking would turn the invalid value into a valid empty string, so this check catches a
        // handler that ignores the missing field.
        EXPECT_FALSE(grid.cell(1, 1, false).isValid());
        EXPECT_FALSE(grid.cell(2, 1, false).isValid());
    }
}

TEST(JobResSumDetailHandler, NullArgumentsAreSafe)
{
    DetailGrid grid(1, 1);
    AXMHeiLongJiangYSResSumDetailGridEventHandler handler;
    QVariant value(3);
    bool handled = false;
    // Called directly, before the handler joins a root, so it has neither a row nor a grid to
    // consult and must leave the value at 3.
    handler.onQueryCellValue(nullptr, 1, grid.resource.findField(QStringLiteral("BudgetTaxRate")),
                             grid.resource, value, handled);
    EXPECT_EQ(value, QVariant(3)); // no node, no grid: nothing to blank
    grid.root.addHandler(&handler);
    // Now there is a grid, but the node's record is empty. Row 1 would be blanked for a real
    // record, yet the result has to stay invalid.
    TDXCustomRowNode node(TDXRecord(), 1);
    EXPECT_FALSE(grid.root.queryCellValue(&node, 1, TDXField(), TDXRecord()).isValid());
}

// On a grid: a cell without a row node, and a column the data source has no setting for,
// keep the base's value.
TEST(JobResSumDetailHandler, NoRowNodeOrNoColumnSettingKeepsTheValue)
{
    // Both sides use VAT, so rows 1 and 2 would be blanked if the missing node or column setting
    // were overlooked.
    DetailGrid grid(1, 1);
    AXMHeiLongJiangYSResSumDetailGridEventHandler handler;
    grid.root.addHandler(&handler);
    const TDXField field = grid.resource.findField(QStringLiteral("BudgetTaxRate"));
    EXPECT_EQ(grid.root.queryCellValue(nullptr, 1, field, grid.resource), QVariant(12.5));
    // The grid has columns 0 and 1, so 2 is the first index past the end and 7 lies well beyond
    // it.
    for (int column : {2, 7}) {
        EXPECT_EQ(grid.cell(1, column), QVariant(12.5)) << column;
        EXPECT_EQ(grid.cell(2, column), QVariant(12.5)) << column;
    }
}

TEST(JobResSumDetailExtension, AttachAttachDetachThenQuery)
{
    DetailGrid grid(1, 1);
    JobService service;
    JobUI ui(&service);
    AXMHeiLongJiangYSResSumDetailFrameExtension extension(&ui);
    extension.attachGridEvent(&grid.root);
    auto *first = extension.eventHandler();
    ASSERT_NE(first, nullptr);
    extension.attachGridEvent(&grid.root);
    EXPECT_EQ(extension.eventHandler(), first);
    EXPECT_EQ(grid.root.handlerCount(), 1);
    // Shows that the extension registered the blanking handler, and the value's return after
    // detaching shows that it was the one at work.
    EXPECT_TRUE(isBlank(grid.cell(1, 1)));

    extension.detachGridEvent(&grid.root);
    EXPECT_EQ(extension.eventHandler(), nullptr);
    EXPECT_EQ(grid.root.handlerCount(), 0);
    EXPECT_EQ(grid.cell(1, 1), QVariant(12.5));
    extension.detachGridEvent(&grid.root);

    // A later attach creates a new handler; attaching to nothing creates none.
    extension.attachGridEvent(nullptr);
    EXPECT_EQ(extension.eventHandler(), nullptr);
    // Attaching has to work again after a detach and after the null attach, with neither leaving a
    // state that blocks it.
    extension.attachGridEvent(&grid.root);
    EXPECT_TRUE(isBlank(grid.cell(1, 1)));
}

TEST(JobResSumDetailExtension, DestroyedWhileAttachedLeavesTheGrid)
{
    DetailGrid grid(1, 1);
    JobService service;
    JobUI ui(&service);
    {
        AXMHeiLongJiangYSResSumDetailFrameExtension extension(&ui);
        extension.attachGridEvent(&grid.root);
        extension.attachGridEvent(&grid.root);
    }
    // Destroying the extension must take its handler off the root. The query that follows would
    // otherwise reach a destroyed handler; instead it gives the stored 12.5.
    EXPECT_EQ(grid.root.handlerCount(), 0);
    EXPECT_EQ(grid.cell(1, 1), QVariant(12.5));
}

} // namespace
