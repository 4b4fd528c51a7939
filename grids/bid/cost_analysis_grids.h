#pragma once

// Cost analysis grids of a construction project (budget and settlement) and of a single
// project: the independent-fee row takes its submitted amount from the construction project's
// own independent-fee total, and the audit differences of that row (and, in settlement audits,
// of the rows of kind 2) are worked out against the submitted amount.

#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

#include <memory>

class INRTBidService;

// Budget cost analysis: the independent-fee row's submitted amount and differences.
class AXMBidCostAnalysisGridEventHandler : public AXMGridEventHandler {
public:
    explicit AXMBidCostAnalysisGridEventHandler(INRTBidService *bidService);

    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;

    INRTBidService *bidService() const { return m_pBidService; }

private:
    INRTBidService *m_pBidService;
};

// Settlement cost analysis: rows of kind 2 against the project's submitted total, and the
// independent-fee row as in the budget grid.
class AXMJSBidCostAnalysisGridEventHandler : public AXMGridEventHandler {
public:
    explicit AXMJSBidCostAnalysisGridEventHandler(INRTBidService *bidService);

    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;

    INRTBidService *bidService() const { return m_pBidService; }

private:
    INRTBidService *m_pBidService;
};

// Budget construction-project cost analysis. Drops the approved endowment-insurance column;
// the first attach creates the handler, a detach destroys it.
class AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;
    ~AXMHeiLongJiangYSBidCostAnalysisGridFrameExtension() override;

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;
    void customizeGridSetting(TDXGridSetting *setting) override;

    AXMBidCostAnalysisGridEventHandler *eventHandler() const { return m_pEventHandler.get(); }

private:
    std::unique_ptr<AXMBidCostAnalysisGridEventHandler> m_pEventHandler;
};

// Settlement construction-project cost analysis; the column layout is the host's.
class AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;
    ~AXMHeiLongJiangJSBidCostAnalysisGridFrameExtension() override;

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;

    AXMJSBidCostAnalysisGridEventHandler *eventHandler() const { return m_pEventHandler.get(); }

private:
    std::unique_ptr<AXMJSBidCostAnalysisGridEventHandler> m_pEventHandler;
};

// Single-project cost analysis of the budget summary view: drops the approved
// endowment-insurance column; the handler is the base's default.
class AXMHeiLongJiangYSBuildingCostAnalysisGridFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;
};
