#pragma once

// Labour/material/machine summary grid of a budget-audit unit project and the auditing-detail
// grid of its current resource: budget-rate and tax columns placed by the tax method of each
// side, and the submitted and approved columns grouped under two headings.

#include "host/framework/ui.h"
#include "host/grid/grid_events.h"

#include <memory>

class INRTJobService;

// Summary grid. The tax methods are read once, when the extension is constructed.
class AXMHeiLongJiangYSResSumGridFrameExtension : public NRTGridFrameExtension {
public:
    explicit AXMHeiLongJiangYSResSumGridFrameExtension(IKMVUIService *uiService);

    void customizeGridSetting(TDXGridSetting *setting) override;

    bool ssVAT() const { return m_bSSVAT; }
    bool sdVAT() const { return m_bSDVAT; }

private:
    INRTJobService *m_pJobService = nullptr;
    bool m_bSSVAT = false;
    bool m_bSDVAT = false;
};

// Blanks the approved tax-inclusive budget rate in the row of a side priced under VAT
// (row 1 submitted, row 2 approved).
class AXMHeiLongJiangYSResSumDetailGridEventHandler : public NRTGridEventHandler {
public:
    AXMHeiLongJiangYSResSumDetailGridEventHandler() = default;

    void onQueryCellValue(TDXCustomRowNode *node, int column, const TDXField &field,
                          const TDXRecord &record, QVariant &value, bool &handled) override;
};

// Auditing-detail grid. customizeGridSetting runs adjustColumns, which reads the tax methods
// afresh each time. Every attach hands the one handler to the grid's handler (the grid keeps
// one entry per handler); a detach destroys it.
class AXMHeiLongJiangYSResSumDetailFrameExtension : public NRTGridFrameExtension {
public:
    using NRTGridFrameExtension::NRTGridFrameExtension;
    ~AXMHeiLongJiangYSResSumDetailFrameExtension() override;

    void attachGridEvent(KMVGridEventHandler *handler) override;
    void detachGridEvent(KMVGridEventHandler *handler) override;
    void customizeGridSetting(TDXGridSetting *setting) override;

    virtual void adjustColumns(TDXGridSetting *setting);

    AXMHeiLongJiangYSResSumDetailGridEventHandler *eventHandler() const
    {
        return m_pEventHandler.get();
    }

private:
    std::unique_ptr<AXMHeiLongJiangYSResSumDetailGridEventHandler> m_pEventHandler;
};
