/*
 * Lays out the independent fee grids through one shared routine, customizeFeeGrid, which each grid
 * feeds with its own FeeGridLayout. The routine adds the submitted and difference columns first
 * and then captions, sizes and aligns them, so the later calls can name columns that were just
 * added. The budget extension also installs its own event handler through the slot helpers on
 * m_pGridEventHandler; the settlement extension overrides nothing but the layout.
 */
#include "grids/bid/independent_fee_grids.h"

#include "grids/common/grid_texts.h"
#include "grids/common/handler_slot.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace {

const QString c_sCaptionSSAccounts = QStringLiteral("送审金额");
const QString c_sCaptionSDAccounts = QStringLiteral("审定金额");
const QString c_sCaptionDeltaPercent = QStringLiteral("增减比例（%）");

struct FeeColumn {
    QString identity, caption, field, anchor;
};

struct ColumnWidth {
    QString identity;
    int width;
};

// What the budget and the settlement fee grids change, in this order: the submitted column
// and the two difference columns bound to the fee record, the approved amount's and the
// percent column's captions, the widths, the remark's and the sequence number's alignments.
struct FeeGridLayout {
    FeeColumn submitted;
    QString approved, approvedCaption;
    QList<ColumnWidth> widths;
};

void addFeeColumn(TDXGridSetting *setting, const FeeColumn &column)
{
    // The same field is passed as edit field and as display field, so the column shows the value
    // it edits.
    Utils::addColSetting(setting, column.identity, c_sTrue, column.caption, {ptnBidDLF},
                         {column.field}, {column.field}, cstEdit, column.anchor, 0, haLeft);
}

void customizeFeeGrid(TDXGridSetting *setting, const FeeGridLayout &layout)
{
    addFeeColumn(setting, layout.submitted);
    addFeeColumn(setting, {c_sIdentity_DeltaAmount, c_sCaption_DeltaAmount, pfnAuditingDeltaAmount,
                           layout.approved});
    // Anchored on the amount difference, so it has to be added after that column. The chain runs
    // approved amount, amount difference, percent.
    addFeeColumn(setting, {c_sIdentity_DeltaPercent, c_sCaption_DeltaPercent,
                           pfnAuditingDeltaPercent, c_sIdentity_DeltaAmount});

    Utils::changeCaption(setting, layout.approved, layout.approvedCaption, 0, true);
    // The percent column was created with c_sCaption_DeltaPercent a moment ago; this call replaces
    // that caption and so must follow the add.
    Utils::changeCaption(setting, c_sIdentity_DeltaPercent, c_sCaptionDeltaPercent, 0, true);

    for (const ColumnWidth &w : layout.widths)
        Utils::setColWidth(setting, w.identity, w.width);

    Utils::setHorzAlignment(setting, c_sIdentity_SD_Remark, haRight);
    Utils::setHorzAlignment(setting, c_sIdentity_SD_SequenceNo, haGeneral);
}

} // namespace

// value and handled leave as they came in: a fee stored as 5 is still 5 after this step. Removing
// the empty override would bring the base class's version back.
void AXMHeiLongJiangYSBidDLFGridEventHandler::doPermilCellValue(TDXCustomRowNode *, int,
                                                                const TDXField &, const TDXRecord &,
                                                                QVariant &, bool &)
{
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::attachGridEvent(KMVGridEventHandler *handler)
{
    hlj::attachHandler(m_pGridEventHandler, handler, hlj::Attach::EveryCall, [this] {
        // getBidService() is read when the handler is created, and the handler keeps that pointer
        // for its whole life.
        return std::make_unique<AXMHeiLongJiangYSBidDLFGridEventHandler>(getBidService());
    });
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::detachGridEvent(KMVGridEventHandler *handler)
{
    hlj::detachHandler(m_pGridEventHandler, handler);
}

void AXMHeiLongJiangYSBidDLFGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    customizeFeeGrid(setting, {{c_sIdentity_SS_Accounts, c_sCaptionSSAccounts, pfn_SS_Amount,
                                c_sIdentity_SD_Description},
                               c_sIdentity_SD_Accounts,
                               c_sCaptionSDAccounts,
                               {{c_sIdentity_SS_Accounts, 60},
                                {c_sIdentity_SD_Accounts, 60},
                                {c_sIdentity_DeltaAmount, 60},
                                {c_sIdentity_DeltaPercent, 80}}});
}

void AXMHeiLongJiangJSHTNBidDLFGridFrameExtension::customizeGridSetting(TDXGridSetting *setting)
{
    // The submitted column is anchored on c_sIdentity_HT_PreTaxAmount, a column this code resizes
    // but does not add.
    customizeFeeGrid(setting, {{c_sIdentity_JS_SS_Accounts, c_sCaption_JS_SS_Accounts,
                                pfn_SS_JS_BalanceAmount, c_sIdentity_HT_PreTaxAmount},
                               c_sIdentity_JS_Accounts,
                               c_sCaption_JS_SD_Accounts,
                               {{c_sIdentity_HT_PreTaxAmount, 80},
                                {c_sIdentity_JS_SS_Accounts, 80},
                                {c_sIdentity_JS_Accounts, 80},
                                {c_sIdentity_DeltaAmount, 80},
                                {c_sIdentity_DeltaPercent, 100}}});
}
