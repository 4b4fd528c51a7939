#pragma once

// The seasonal-work flags of a sub-item works or measure tree: ticking a row ticks everything
// below it, a parent becomes ticked when its last unticked child is ticked, and unticking a row
// unticks its ancestors up to, but not including, the top-level title.

#include "host/engine/tdx.h"

enum class FlagTree { SubItemWorks, Measures };

// Makes the flag field of the tree around the record consistent with the record's own value.
// Rows lacking the field, and missing parents or tables, end a step silently.
void synchroniseFlag(const TDXRecord &record, FlagTree tree, const QString &flagField);
