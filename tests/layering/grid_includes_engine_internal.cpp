// Built only by the layering test, which expects it to fail: the grid sees the engine's public
// headers, never its internal ones.
#include "host/engine/tdx.h"

#include "host/engine/internal/tdx_data.h"
