#pragma once

// The provisional-priced material grid of a budget-audit unit project and its detail grid.

#include "host/framework/ui.h"

// Material grid. customizeGridSetting runs moveColumns, addQuantityRateColumns,
// adjustAccountsColumns, setVisibleColumns and buildTitleRows, in this order.
class AXMHeiLongJiangYSProjectProvisionalResFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void adjustAccountsColumns(TDXGridSetting *setting);
    virtual void moveColumns(TDXGridSetting *setting);
    virtual void addQuantityRateColumns(TDXGridSetting *setting);
    virtual void setVisibleColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(KMVCustomGridSetting *setting);
};

// Detail grid of the material current in the material grid.
class AXMHeiLongJiangYSProjProResSlaveGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addDetailColumns(TDXGridSetting *setting);
};
