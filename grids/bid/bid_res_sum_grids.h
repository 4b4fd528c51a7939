#pragma once

// Labour/material/machine summary grid of a budget construction project: the unit-project
// summary layout, with a submitted budget-rate column that the handler fills from the
// construction project's resource table and sorts by.

#include "host/engine/tdx.h"
#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

class INRTBidService;

class AXMHeiLongJiangYSBidResSumGridEventHandler : public AXMGridEventHandler {
public:
    explicit AXMHeiLongJiangYSBidResSumGridEventHandler(INRTBidService *bidService);
    ~AXMHeiLongJiangYSBidResSumGridEventHandler() override;

    // The submitted budget rate of the row's resource (named by pfnResID).
    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;
    // A sort by the submitted budget-rate column orders the rows by the rates shown.
    void onAfterSort(int column, bool ascending, bool &handled) override;

    INRTBidService *bidService() const { return m_pBidService; }
    TDXModel model() const { return m_model; }
    TDXTable resourceTable() const { return m_resourceTable; }

protected:
    // Tags each row with its resource's position in the resource table sorted by submitted
    // budget rate and sorts the rows' table by the tags; runs inside a paused command.
    virtual void reorderByBudgetRate(TDXGridDataSource *source, bool ascending);

private:
    INRTBidService *m_pBidService;
    TDXModel m_model;
    TDXTable m_resourceTable;
};

// The tax methods are read once, when the extension is constructed. The handler lives in the
// base's handler member from the first attach to the next detach.
class AXMHeiLongJiangYSBidResSumGridFrameExtension : public AXMGridFrameExtension {
public:
    explicit AXMHeiLongJiangYSBidResSumGridFrameExtension(IKMVUIService *uiService);

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;
    void customizeGridSetting(TDXGridSetting *setting) override;

    bool ssVAT() const { return m_bSSVAT; }
    bool sdVAT() const { return m_bSDVAT; }
    AXMGridEventHandler *eventHandler() const { return m_pGridEventHandler.get(); }

private:
    INRTBidService *m_pBidService = nullptr;
    bool m_bSSVAT = false;
    bool m_bSDVAT = false;
};
