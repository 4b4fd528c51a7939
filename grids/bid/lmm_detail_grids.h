#pragma once

// Sub-item and measure-item grids, their labour/material/machine detail grids, and the
// construction-project workspace toolbar.

#include "host/framework/ui.h"

// Item grids: the winter-work column for the 2019 norm series, the night-work column where
// the rainy/night rules apply. All four do the same.
class AXMYSHLJFBFXGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    void customizeGridSetting(TDXGridSetting *setting) override;
};

class AXMYSHLJCSXMGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    void customizeGridSetting(TDXGridSetting *setting) override;
};

class AXMJSHLJFBFXGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    void customizeGridSetting(TDXGridSetting *setting) override;
};

class AXMJSHLJCSXMGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    void customizeGridSetting(TDXGridSetting *setting) override;
};

// Labour/material/machine detail of a sub-item. customizeGridSetting adds the red budget-rate
// rule where the grid has "原始含量", then, where it has "机上人工消耗量", runs addColumns,
// moveColumns, setColumnWidths and buildTitleRows, in this order.
class AXMYSHLJFBFXLMMDetailGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addColumns(TDXGridSetting *setting);
    virtual void moveColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
    virtual void setColumnWidths(TDXGridSetting *setting);
};

// Measure-item detail: the submitted standard-norm column has no edit field.
class AXMYSHLJMeasureLMMDetailGridFrameExtension : public AXMYSHLJFBFXLMMDetailGridFrameExtension {
public:
    using AXMYSHLJFBFXLMMDetailGridFrameExtension::AXMYSHLJFBFXLMMDetailGridFrameExtension;
    void addColumns(TDXGridSetting *setting) override;
};

class AXMYSHLJMixResLMMDetailGridFrameExtension : public AXMYSHLJFBFXLMMDetailGridFrameExtension {
public:
    using AXMYSHLJFBFXLMMDetailGridFrameExtension::AXMYSHLJFBFXLMMDetailGridFrameExtension;
};

// Construction-project workspace: no norm-price-region switch.
class AXMHeiLongJiangYSUnifiedNavWorkSpaceFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;
    void customizeToolBar(IKMVToolBar *toolBar) override;
};
