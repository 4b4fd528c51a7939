#pragma once

// Service fee, provisional-material and provisional-sum grids of a settlement audit outside
// the contract. The first four keep the budget extensions' chains and replace single steps.

#include "grids/budget/provisional_res_grids.h"
#include "grids/budget/service_cost_grids.h"
#include "host/framework/ui.h"

// Service fee: exactly the budget layout.
class AXMHLJJSHTWOverallServiceCostGridFrameExtension
    : public AXMHeiLongJiangYSOverallServiceCostGridFrameExtension {
public:
    using AXMHeiLongJiangYSOverallServiceCostGridFrameExtension::
        AXMHeiLongJiangYSOverallServiceCostGridFrameExtension;

    void moveColumns(TDXGridSetting *setting) override;
};

// Service-fee auditing detail: the approved base-amount column is added whether or not the
// service fee grid has a current item.
class AXMHLJJSHTWOverallServiceCostAuditingDetailGridFrameExtension
    : public AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension {
public:
    using AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension::
        AXMHeiLongJiangYSOverallServiceCostAuditingDetailGridFrameExtension;

    void moveColumns(TDXGridSetting *setting) override;
    void addBaseAmountColumn(TDXGridSetting *setting) override;
};

// Provisional materials: both amount columns carry the settlement amount caption.
class AXMHLJJSHTWProjectProvisionalResFrameExtension
    : public AXMHeiLongJiangYSProjectProvisionalResFrameExtension {
public:
    using AXMHeiLongJiangYSProjectProvisionalResFrameExtension::
        AXMHeiLongJiangYSProjectProvisionalResFrameExtension;

    void adjustAccountsColumns(TDXGridSetting *setting) override;
};

// Provisional-material detail: approved quantity and unit price of the current material.
class AXMHLJJSHTWProjProResSlaveGridFrameExtension
    : public AXMHeiLongJiangYSProjProResSlaveGridFrameExtension {
public:
    using AXMHeiLongJiangYSProjProResSlaveGridFrameExtension::
        AXMHeiLongJiangYSProjProResSlaveGridFrameExtension;

    void addDetailColumns(TDXGridSetting *setting) override;
};

// Provisional sums: submitted base amount and cost ratio, settlement amounts, one fixed
// sequence of changes.
class AXMHLJJSHTWProvisionalAmountGridFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;
};
