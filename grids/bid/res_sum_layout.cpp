#include "grids/bid/res_sum_layout.h"

#include "grids/common/grid_texts.h"
#include "grids/common/side_title_row.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace hlj {

namespace {

// Title row 0: the submitted columns under c_sCaption_SS, then the approved columns under
// c_sCaption_SD, then every other title cell merged vertically. Where a side is not priced
// under VAT its group ends at the tax-exclusive amount column.
void buildTitleRows(TDXGridSetting *setting, bool ssVAT, bool sdVAT)
{
    // Without VAT the host names the approved amount column by its caption text.
    addSideTitleRow(setting, c_sIdentity_SS_ResQuantity,
                    ssVAT ? c_sIdentity_YS_SS_MarketTaxAmount : c_sIdentity_SS_Amount,
                    c_sIdentity_SD_ResQuantity,
                    sdVAT ? c_sIdentity_YS_SD_MarketTaxAmount : c_sCaption_SD_MarketAmount);
}

} // namespace

void customizeResSumGrid(TDXGridSetting *setting, bool ssVAT, bool sdVAT,
                         const ResSumLayout &layout)
{
    const auto addSubmittedBudgetRate = [&](const QString &caption, const QString &table) {
        Utils::addColSetting(setting, c_sIdentity_SS_BudgetRate, c_sTrue, caption, {table},
                             {layout.boundField}, {layout.boundField}, cstEdit,
                             c_sIdentity_SS_ResQuantity, 0, haLeft);
    };
    const auto moveTaxRatio = [&] {
        Utils::moveCol(setting, c_sIdentity_SD_TaxRatio, layout.taxRatioAnchor);
    };

    Utils::deleteTitleRow(setting, 0);
    if (ssVAT || sdVAT) {
        addSubmittedBudgetRate(c_sCaption_SD_BudgetPreTaxRate, ptnResource);
        if (!ssVAT)
            Utils::changeColCaption(setting, c_sIdentity_SS_BudgetRate,
                                    c_sCaption_SD_BudgetTaxRate);
        if (sdVAT) {
            if (layout.taxRatioFirst)
                moveTaxRatio();
            Utils::moveCol(setting, c_sIdentity_SD_BudgetPreTaxRate, c_sIdentity_SD_ResQuantity);
            if (!layout.taxRatioFirst)
                moveTaxRatio();
        } else {
            Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        }
        if (ssVAT)
            Utils::moveCol(setting, c_sIdentity_JS_HTW_RCJHZ_SS_TaxRatio,
                           c_sIdentity_YS_QD_Bid_ResSum_SS_MarketRate);
    } else {
        addSubmittedBudgetRate(c_sCaption_SS_BudgetRate, layout.plainTable);
        Utils::moveCol(setting, c_sIdentity_SD_BudgetRate, c_sIdentity_SD_ResQuantity);
        Utils::setColVisible(setting, c_sIdentity_SD_BudgetRate, true);
    }
    buildTitleRows(setting, ssVAT, sdVAT);
}

} // namespace hlj
