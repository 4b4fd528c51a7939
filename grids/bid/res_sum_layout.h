#pragma once

// The column layout shared by the labour/material/machine summary grids of a unit project and
// of a construction project: a submitted budget-rate column, budget-rate and tax columns moved
// by the tax method of each side, and the submitted and approved title groups.

#include "host/grid/grid_setting.h"

#include <QString>

namespace hlj {

// Where the two summary grids differ.
struct ResSumLayout {
    QString boundField;     // edit and display field of the submitted budget rate ("" for none)
    QString plainTable;     // its table when neither side is priced under VAT
    QString taxRatioAnchor; // the approved tax ratio goes behind it when that side is under VAT
    bool taxRatioFirst;     // ... and is moved before the approved pre-tax budget rate
};

void customizeResSumGrid(TDXGridSetting *setting, bool ssVAT, bool sdVAT,
                         const ResSumLayout &layout);

} // namespace hlj
