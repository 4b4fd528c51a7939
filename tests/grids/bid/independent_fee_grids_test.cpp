/*
 * Checks what two extensions for the independent-fee grids make of a host layout and how cells
 * read once their event handling is attached. The layout tests load a setting by its frame
 * address, pass it through customizeGridSetting and read the columns back by identity; one of them
 * also compares the journal of calls. The cell tests query a small grid through its root handler
 * while an extension is attached, detached or destroyed. In each test the service and the UI
 * service are declared ahead of the extension, so they outlive it.
 */
#include "grids/bid/independent_fee_grids.h"

#include "host/framework/frame_urls.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

using BidService = host::Service<IAXMYSBidService>;
using BidUI = host::UIService<INRTBidSumUIService>;

// The properties compared for one column. Qt treats a null and an empty string as equal, so
// QString() in an expectation means that no field is set.
struct ColumnView {
    QString caption;
    int width;
    int alignment;
    QString editField; // of the BidDLF table setting
    QString display;
};

// Finds the column's position by identity and uses that same position in the BidDLF field list, so
// it depends on both lists running in parallel. A column that isn't found comes back as a
// placeholder captioned <missing>, which makes the comparison fail with a readable message.
ColumnView view(const TDXGridSetting &setting, const QString &identity)
{
    const int at = setting.colSettings()->indexOf(identity);
    const KMVColSetting *col = setting.colSettings()->items(at);
    if (!col)
        return {QStringLiteral("<missing>"), 0, 0, QString(), QString()};
    const KMVTableSetting *table = setting.tableSettings()->find(ptnBidDLF);
    // A setting without the BidDLF table, or a position without a field, gives empty field names
    // and leaves the other properties intact.
    const KMVCustomFieldSetting *field = table ? table->fieldSettings()->items(at) : nullptr;
    return {col->caption(), col->displayWidth(), col->horzAlignment(),
            field ? field->editField() : QString(), field ? field->displayExpr() : QString()};
}

// The trace names the column, since every failure is reported from the lines below whichever test
// called. The checks are non-fatal, so one run shows all the properties that differ.
void expectColumn(const TDXGridSetting &setting, const QString &identity, const ColumnView &want)
{
    SCOPED_TRACE(identity.toStdString());
    const ColumnView got = view(setting, identity);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.alignment, want.alignment);
    EXPECT_EQ(got.editField, want.editField);
    EXPECT_EQ(got.display, want.display);
}

TEST(IndependentFeeLayouts, BudgetGrid)
{
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangYSBidDLFGridFrameExtension extension(&ui);
    auto setting = testsupport::loadLayout(NRTBidFrameURLUtils::bidExtraGroupGridFrameURL());
    ASSERT_TRUE(setting);
    extension.customizeGridSetting(setting.get());

    // Compares the visible columns in display order, so a column that is misplaced, missing or
    // wrongly shown fails here.
    EXPECT_EQ(testsupport::visibleIds(*setting).join(' '),
              QStringLiteral("SD_SequenceNo SD_Description SS_Accounts SD_BaseAmount SD_CostRatio "
                             "SD_Accounts DeltaAmount DeltaPercent SD_Remark"));
    expectColumn(*setting, c_sIdentity_SS_Accounts,
                 {QStringLiteral("送审金额"), 60, 0, pfn_SS_Amount, pfn_SS_Amount});
    // The extension doesn't add SD_Accounts but recaptions and resizes it, so the empty edit field
    // and alignment 1 are the layout's own. The added columns use one field for both editing and
    // display and have alignment 0.
    expectColumn(*setting, c_sIdentity_SD_Accounts,
                 {QStringLiteral("审定金额"), 60, 1, QString(), pfnAmount});
    expectColumn(
        *setting, c_sIdentity_DeltaAmount,
        {QStringLiteral("增减金额"), 60, 0, pfnAuditingDeltaAmount, pfnAuditingDeltaAmount});
    // This caption comes from a separate change made after the column was added.
    expectColumn(
        *setting, c_sIdentity_DeltaPercent,
        {QStringLiteral("增减比例（%）"), 80, 0, pfnAuditingDeltaPercent, pfnAuditingDeltaPercent});
    EXPECT_EQ(view(*setting, c_sIdentity_SD_Remark).alignment, 1);
    EXPECT_EQ(view(*setting, c_sIdentity_SD_SequenceNo).alignment, 3);
    // No call sets this width, so 160 is the layout's value and shows that the column was left
    // alone.
    EXPECT_EQ(view(*setting, c_sIdentity_SD_Description).width, 160);
    EXPECT_TRUE(setting->titleRows().isEmpty());
}

TEST(IndependentFeeLayouts, BudgetGridCallOrder)
{
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangYSBidDLFGridFrameExtension extension(&ui);
    auto setting = testsupport::loadLayout(NRTBidFrameURLUtils::bidExtraGroupGridFrameURL());
    ASSERT_TRUE(setting);
    // The journal starts after loading and before customizing, so it holds just the extension's
    // calls.
    setting->enableJournal();
    extension.customizeGridSetting(setting.get());
    QStringList calls;
    // Keeps the operation and its first argument; value(0) gives an empty text for a call without
    // arguments instead of reading past the list.
    for (const host::JournalEntry &entry : setting->journal())
        calls << entry.operation + QLatin1Char(' ') + entry.arguments.value(0).toString();
    // The order matters: DeltaPercent is anchored to DeltaAmount, which must therefore exist
    // first, and captions and widths of new columns can be set only once those columns are there.
    EXPECT_EQ(calls, (QStringList{"addColSetting SS_Accounts", "addColSetting DeltaAmount",
                                  "addColSetting DeltaPercent", "changeCaption SD_Accounts",
                                  "changeCaption DeltaPercent", "setColWidth SS_Accounts",
                                  "setColWidth SD_Accounts", "setColWidth DeltaAmount",
                                  "setColWidth DeltaPercent", "setHorzAlignment SD_Remark",
                                  "setHorzAlignment SD_SequenceNo"}));
    const QStringList table{ptnBidDLF};
    // Builds the full argument list of one addColSetting call. Identity, caption, field and anchor
    // vary, while the rest is the same for all three columns. The field is listed twice, once for
    // editing and once for display.
    const auto added = [&](const QString &id, const QString &caption, const QString &field,
                           const QString &anchor) {
        return QVariantList{id,
                            QStringLiteral("True"),
                            caption,
                            table,
                            QStringList{field},
                            QStringList{field},
                            1,
                            anchor,
                            0,
                            0};
    };
    // The comparison above doesn't stop the test when it fails, so this assertion keeps the
    // indexes 0 to 4 below within the journal.
    ASSERT_GE(setting->journal().size(), 5);
    EXPECT_EQ(setting->journal().at(0).arguments,
              added(c_sIdentity_SS_Accounts, QStringLiteral("送审金额"), pfn_SS_Amount,
                    c_sIdentity_SD_Description));
    EXPECT_EQ(setting->journal().at(1).arguments,
              added(c_sIdentity_DeltaAmount, c_sCaption_DeltaAmount, pfnAuditingDeltaAmount,
                    c_sIdentity_SD_Accounts));
    EXPECT_EQ(setting->journal().at(2).arguments,
              added(c_sIdentity_DeltaPercent, c_sCaption_DeltaPercent, pfnAuditingDeltaPercent,
                    c_sIdentity_DeltaAmount));
    EXPECT_EQ(setting->journal().at(3).arguments,
              (QVariantList{c_sIdentity_SD_Accounts, QStringLiteral("审定金额"), 0, true}));
    EXPECT_EQ(setting->journal().at(4).arguments,
              (QVariantList{c_sIdentity_DeltaPercent, QStringLiteral("增减比例（%）"), 0, true}));
}

TEST(IndependentFeeLayouts, InsideContractSettlementGrid)
{
    // The settlement extension gets the same UI service type, here built over the IAXMJSBidService
    // interface.
    host::Service<IAXMJSBidService> service;
    BidUI ui(&service);
    AXMHeiLongJiangJSHTNBidDLFGridFrameExtension extension(&ui);
    auto setting = testsupport::loadLayout(ZUDBidFrameURLUtils::bidExtraGroupGridFrameURL());
    ASSERT_TRUE(setting);
    extension.customizeGridSetting(setting.get());

    EXPECT_EQ(testsupport::visibleIds(*setting).join(' '),
              QStringLiteral("SD_SequenceNo SD_Description HT_PreTaxAmount JS_SS_Accounts "
                             "SD_CostRatio JS_Accounts DeltaAmount DeltaPercent SD_Remark"));
    // Like JS_Accounts below, this column displays a field but has no edit field.
    expectColumn(*setting, c_sIdentity_HT_PreTaxAmount,
                 {QStringLiteral("合同金额（不含税）"), 80, 1, QString(),
                  QStringLiteral("HT_PreTaxAmount")});
    expectColumn(
        *setting, c_sIdentity_JS_SS_Accounts,
        {c_sCaption_JS_SS_Accounts, 80, 0, pfn_SS_JS_BalanceAmount, pfn_SS_JS_BalanceAmount});
    expectColumn(*setting, c_sIdentity_JS_Accounts,
                 {c_sCaption_JS_SD_Accounts, 80, 1, QString(), pfnJS_Amount});
    expectColumn(*setting, c_sIdentity_DeltaAmount,
                 {c_sCaption_DeltaAmount, 80, 0, pfnAuditingDeltaAmount, pfnAuditingDeltaAmount});
    expectColumn(*setting, c_sIdentity_DeltaPercent,
                 {QStringLiteral("增减比例（%）"), 100, 0, pfnAuditingDeltaPercent,
                  pfnAuditingDeltaPercent});
    EXPECT_EQ(view(*setting, c_sIdentity_SD_Remark).alignment, 1);
    EXPECT_EQ(view(*setting, c_sIdentity_SD_SequenceNo).alignment, 3);
}

// The null calls come first and the budget extension is used again afterwards, so a null setting
// must leave it in working order.
TEST(IndependentFeeLayouts, MissingAnchorsAndNullSetting)
{
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangYSBidDLFGridFrameExtension budget(&ui);
    AXMHeiLongJiangJSHTNBidDLFGridFrameExtension settlement(&ui);
    budget.customizeGridSetting(nullptr);
    settlement.customizeGridSetting(nullptr);
    // A single-column grid: every anchor but the first is missing, so the host appends.
    auto single = testsupport::makeSetting({c_sIdentity_SD_Description}, {ptnBidDLF});
    budget.customizeGridSetting(single.get());
    EXPECT_EQ(testsupport::columnIds(*single).join(' '),
              QStringLiteral("SD_Description SS_Accounts DeltaAmount DeltaPercent"));
    // The recaptioning of the absent SD_Accounts comes just before this one and must not keep it
    // from reaching the appended column.
    EXPECT_EQ(view(*single, c_sIdentity_DeltaPercent).caption, QStringLiteral("增减比例（%）"));
}

// ---- Cell values -----------------------------------------------------------------------

// Fee records with a per-mille ratio and the stored differences, shown in a grid whose column
// index is the position in the column list.
struct FeeGrid {
    // Members are initialized in the order of declaration, and each builds on earlier ones: the
    // table on the model, the record on the table, the source on the setting, the root on the
    // source and the node on the record. Reordering them would use objects before they exist.
    TDXModel model;
    // The percent sign after float makes CostRatio a per-mille field. The two difference columns
    // are plain floats.
    TDXTable fees = testsupport::makeTable(model, pdnBusinessDB, ptnBidDLF,
                                           {pfnName, QStringLiteral("CostRatio:float%"),
                                            pfnAuditingDeltaAmount + ":float",
                                            pfnAuditingDeltaPercent + ":float"});
    TDXRecord fee = testsupport::addRow(fees, {{pfnName, QStringLiteral("工程排污费")},
                                               {QStringLiteral("CostRatio"), 0.25},
                                               {pfnAuditingDeltaAmount, -12.5},
                                               {pfnAuditingDeltaPercent, -2.5}});
    std::unique_ptr<TDXGridSetting> setting = testsupport::makeSetting(
        {c_sIdentity_SD_CostRatio, c_sIdentity_DeltaAmount, c_sIdentity_DeltaPercent});
    TDXGridDataSource source{setting.get()};
    KMVGridEventHandler root{&source};
    TDXCustomRowNode node{fee, 1};

    // Column and field are passed separately, so the caller has to keep them matched: 0 with
    // CostRatio, 1 with the difference amount and 2 with the difference percentage.
    QVariant cell(int column, const QString &field)
    {
        return root.queryCellValue(&node, column, fee.findField(field), fee);
    }
};

TEST(IndependentFeeHandlers, BudgetShowsPermilFieldsUnconverted)
{
    FeeGrid grid;
    // Without the per-mille flag 0.25 would stay 0.25 under either extension, and the test would
    // prove nothing.
    ASSERT_TRUE(grid.fee.findField(QStringLiteral("CostRatio")).isPermil());
    BidService service;
    BidUI ui(&service);
    {
        // The inner scope ends the budget extension, and its handler with it, before the
        // settlement one attaches; hence the single handler counted further down.
        AXMHeiLongJiangYSBidDLFGridFrameExtension budget(&ui);
        budget.attachGridEvent(&grid.root);
        EXPECT_EQ(grid.cell(0, QStringLiteral("CostRatio")), QVariant(0.25));
        EXPECT_EQ(grid.cell(1, pfnAuditingDeltaAmount), QVariant(-12.5));
        EXPECT_EQ(grid.cell(2, pfnAuditingDeltaPercent), QVariant(-2.5));
    }
    // The settlement grid keeps the base's default handler, which converts.
    AXMHeiLongJiangJSHTNBidDLFGridFrameExtension settlement(&ui);
    settlement.attachGridEvent(&grid.root);
    ASSERT_EQ(grid.root.handlerCount(), 1);
    // The stored ratio is multiplied by 1000 for display: 0.25 reads as 250. The difference amount
    // has no per-mille flag and stays -12.5.
    EXPECT_DOUBLE_EQ(grid.cell(0, QStringLiteral("CostRatio")).toDouble(), 250.0);
    EXPECT_EQ(grid.cell(1, pfnAuditingDeltaAmount), QVariant(-12.5));
}

TEST(IndependentFeeHandlers, AttachAttachDetachLeavesNoHandler)
{
    FeeGrid grid;
    BidService service;
    BidUI ui(&service);
    AXMHeiLongJiangYSBidDLFGridFrameExtension extension(&ui);
    extension.attachGridEvent(&grid.root);
    AXMGridEventHandler *first = extension.eventHandler();
    ASSERT_NE(first, nullptr);
    // The cast holds only because this extension creates exactly this handler type. The comparison
    // shows that the service reached the handler through the UI service.
    EXPECT_EQ(static_cast<AXMHeiLongJiangYSBidDLFGridEventHandler *>(first)->bidService(),
              &service);
    // A second attach must keep the existing handler and not register it again, or one detach
    // would leave a registration behind.
    extension.attachGridEvent(&grid.root);
    EXPECT_EQ(extension.eventHandler(), first);
    EXPECT_EQ(grid.root.handlerCount(), 1);

    extension.detachGridEvent(&grid.root);
    EXPECT_EQ(extension.eventHandler(), nullptr);
    EXPECT_EQ(grid.root.handlerCount(), 0);
    // With no handler left the grid gives the stored value, so the conversion to 250 is the
    // default handler's work and not the grid's.
    EXPECT_EQ(grid.cell(0, QStringLiteral("CostRatio")), QVariant(0.25));
    // Detaching with nothing attached and attaching to a null grid both have to pass quietly and
    // create no handler.
    extension.detachGridEvent(&grid.root);
    extension.attachGridEvent(nullptr);
    EXPECT_EQ(extension.eventHandler(), nullptr);
}

// The grid outlives the extension here. If the destructor left the handler registered, the query
// at the end would call a destroyed object. The double attach also catches a second registration
// that a single removal would miss.
TEST(IndependentFeeHandlers, DestroyedWhileAttachedLeavesTheGrid)
{
    FeeGrid grid;
    BidService service;
    BidUI ui(&service);
    {
        AXMHeiLongJiangYSBidDLFGridFrameExtension extension(&ui);
        extension.attachGridEvent(&grid.root);
        extension.attachGridEvent(&grid.root);
        EXPECT_EQ(grid.root.handlerCount(), 1);
    }
    EXPECT_EQ(grid.root.handlerCount(), 0);
    EXPECT_EQ(grid.cell(0, QStringLiteral("CostRatio")), QVariant(0.25));
}

} // namespace
