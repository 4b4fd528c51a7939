#pragma once

// Service fee grids of a comparison audit: base-amount columns on both sides, submitted and
// approved title groups, no project-value columns. Row matching, options and the
// trade-summary identifier stay the host comparison base's.

#include "host/framework/ui.h"

// Inside-contract settlement comparison. customizeGridSetting runs addBaseAmountColumns,
// buildTitleRows and removeProjValueColumns.
class AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension
    : public AXMCompareYSGridFrameExtension {
public:
    using AXMCompareYSGridFrameExtension::AXMCompareYSGridFrameExtension;
    ~AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension() override;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addBaseAmountColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
    virtual void removeProjValueColumns(TDXGridSetting *setting);
};

// Outside-contract settlement comparison: the inside-contract layout, then each side's content
// column moved behind its base-amount column.
class AXMCompareHLJJSHTWOverServiceGridFrameExtension
    : public AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension {
public:
    using AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension::
        AXMCompareHeiLongJiangJSHTNOverServiceGridFrameExtension;
    ~AXMCompareHLJJSHTWOverServiceGridFrameExtension() override;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void moveContentColumns(TDXGridSetting *setting);
};

// Budget comparison: the same layout as the inside-contract one.
class AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension
    : public AXMCompareYSGridFrameExtension {
public:
    using AXMCompareYSGridFrameExtension::AXMCompareYSGridFrameExtension;
    ~AXMCompareHeiLongJiangYSOverallServiceCostGridFrameExtension() override;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void addBaseAmountColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);
    virtual void removeProjValueColumns(TDXGridSetting *setting);
};
