#pragma once

// The heading row every comparison grid of a fee table ends with.

#include "host/grid/grid_setting.h"

namespace compare {

// No fixed editable columns; a new title row 0 with the submitted block (sequence number to
// amount) under the submitted heading and the approved block under the approved heading; the
// other title cells merged vertically.
void buildSideTitleRows(TDXGridSetting *setting);

} // namespace compare
