#pragma once

// Independent fee grids of a construction project (budget and inside-contract settlement):
// the submitted amount and the two difference columns, bound to fields of the fee record.

#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

class INRTBidService;

// The budget grid shows its values as stored: no per-mille conversion.
class AXMHeiLongJiangYSBidDLFGridEventHandler : public AXMGridEventHandler {
public:
    explicit AXMHeiLongJiangYSBidDLFGridEventHandler(INRTBidService *bidService)
        : m_pBidService(bidService)
    {
    }

    void doPermilCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                           const TDXRecord &record, QVariant &value, bool &handled) override;

    INRTBidService *bidService() const { return m_pBidService; }

private:
    INRTBidService *m_pBidService;
};

// Budget independent fee grid. The handler lives in the base's handler member from the first
// attach to the next detach; every attach hands it to the grid's handler again (the grid
// keeps one entry per handler).
class AXMHeiLongJiangYSBidDLFGridFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;
    void customizeGridSetting(TDXGridSetting *setting) override;

    AXMGridEventHandler *eventHandler() const { return m_pGridEventHandler.get(); }
};

// Inside-contract settlement independent fee grid; its handler is the base's default.
class AXMHeiLongJiangJSHTNBidDLFGridFrameExtension : public AXMGridFrameExtension {
public:
    using AXMGridFrameExtension::AXMGridFrameExtension;

    void customizeGridSetting(TDXGridSetting *setting) override;

    AXMGridEventHandler *eventHandler() const { return m_pGridEventHandler.get(); }
};
