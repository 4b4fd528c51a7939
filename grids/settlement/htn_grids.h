#pragma once

// Grids of a settlement audit inside the contract: the measure-item grid with its submitted,
// approved and contract blocks, the service fee grid and its auditing detail grid, and the
// labour/material/machine detail grids. Layout only; cell values stay the host's.

#include "host/framework/ui.h"

// Measure items. customizeGridSetting runs deleteTitleRow(0), moveColumns and buildTitleRows.
class AXMHeiLongJiangJSHTNMeasureGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void moveColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
};

// Service fee. customizeGridSetting runs deleteTitleRow(0), addBaseAmountColumn, moveColumns,
// buildTitleRows and removeColumns.
class AXMHeiLongJiangJSHTNOverallServiceCostGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addBaseAmountColumn(TDXGridSetting *setting);
    virtual void moveColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
    virtual void removeColumns(TDXGridSetting *setting);
};

// Service-fee auditing detail over the contract, submitted and approved reference tables.
// A single-column setting is left alone; otherwise addBaseAmountColumn, setProjValueDisplay.
class AXMHeiLongJiangJSHTNOverServiceDetailGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addBaseAmountColumn(TDXGridSetting *setting);
    virtual void setProjValueDisplay(TDXGridSetting *setting);
};

// Labour/material/machine detail of sub-items and of measure items: the composite labour-day
// column shows the over-height labour quantity on the composite-labour line.
class AXMHeiLongJiangJSHTNLMMDetailGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void setLabourQuantityDisplay(TDXGridSetting *setting);
};
