#pragma once

// Provisional-priced material and labour/material/machine summary grids of a comparison
// audit.

#include "host/framework/ui.h"

// Budget comparison of provisional materials: quantity and unit price on both sides, fixed
// widths, submitted and approved title groups. customizeGridSetting runs clearTitleRow,
// addQuantityRateColumns, setColumnWidths and buildTitleRows.
class AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension
    : public AXMCompareYSGridFrameExtension {
public:
    using AXMCompareYSGridFrameExtension::AXMCompareYSGridFrameExtension;
    ~AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension() override;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void clearTitleRow(TDXGridSetting *setting);
    virtual void addQuantityRateColumns(TDXGridSetting *setting);
    virtual void buildTitleRows(TDXGridSetting *setting);

    void setColumnWidths(TDXGridSetting *setting);
};

// Outside-contract comparison of provisional materials: laid out exactly as the budget one.
class AXMCompareHLJJSHTWProjectProvisionalResFrameExtension
    : public AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension {
public:
    using AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension::
        AXMCompareHeiLongJiangYSProjectProvisionalResFrameExtension;
    ~AXMCompareHLJJSHTWProjectProvisionalResFrameExtension() override;
};

// Outside-contract comparison of the labour/material/machine summary: keeps the host's layout.
class AXMCompareHeiLongJiangJSHTWResSumGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void adjustColumns(TDXGridSetting *setting);
};
