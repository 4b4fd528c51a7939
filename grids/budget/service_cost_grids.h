#pragma once

// The general-contractor service fee grid of a budget-audit unit project and its auditing
// detail grid: base-amount columns on both sides, submitted and approved title groups.

#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

#include <memory>

namespace hlj {

// Steps of the service fee grid that the inside-contract settlement grid shares.
// The submitted base-amount column behind the submitted project value; the approved one shown.
void addServiceFeeBaseAmountColumns(TDXGridSetting *setting);
// Title row 0: each side from its base amount to its amount.
void buildServiceFeeTitleRows(TDXGridSetting *setting);

} // namespace hlj

// Service fee grid. customizeGridSetting runs deleteTitleRow(0), addBaseAmountColumn,
// moveColumns, buildTitleRows and removeColumns, in this order; derived extensions replace
// single steps.
class AXMHeiLongJiangYSOverallServiceCostGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void moveColumns(TDXGridSetting *setting);
    virtual void addBaseAmountColumn(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
    virtual void removeColumns(TDXGridSetting *setting);
};

// Shows the base-amount expression and the project value of a service item in the auditing
// detail grid.
class AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler : public NRTGridEventHandler {
public:
    using NRTGridEventHandler::NRTGridEventHandler;

    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;
};

// Auditing detail grid below the service fee grid. customizeGridSetting leaves a single-column
// setting alone, otherwise runs moveColumns, addBaseAmountColumn and setProjValueDisplay.
class AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension
    : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;
    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void moveColumns(TDXGridSetting *setting);
    virtual void addBaseAmountColumn(TDXGridSetting *setting);
    virtual void setProjValueDisplay(TDXGridSetting *setting);

    // The handler added by the last attach, null before the first and after a detach.
    AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler *regionHandler() const
    {
        return m_pRegionHandler.get();
    }

private:
    std::unique_ptr<AXMHeiLongJiangYSOverallServiceCostDetailGridEventHandler> m_pRegionHandler;
};
