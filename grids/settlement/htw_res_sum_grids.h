#pragma once

// The labour/material/machine summary grids of a settlement audit outside the contract.

#include "host/engine/tdx.h"
#include "host/framework/ui.h"

// Summary grid: submitted and approved budget unit prices under the submitted and approved
// headings; pre-tax budget unit prices when both sides are priced under the VAT method.
class AXMHeiLongJiangJSHTWResSumGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void applyVatTaxColumns(TDXGridSetting *setting);
};

// Summary auditing detail: keeps the host's layout.
class AXMHeiLongJiangJSHTWResSumDetailGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void adjustColumns(TDXGridSetting *setting);
};
