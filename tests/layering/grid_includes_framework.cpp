// Built only by the layering test, which expects it to fail: the framework sits above the grid
// settings, which do not see it.
#include "host/grid/grid_setting.h"

#include "host/framework/ui.h"
