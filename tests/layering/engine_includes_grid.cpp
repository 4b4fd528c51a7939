// Built only by the layering test, which expects it to fail: the engine sees util and its own
// headers, never the grid above it.
#include "host/engine/tdx.h"

#include "host/grid/grid_setting.h"
