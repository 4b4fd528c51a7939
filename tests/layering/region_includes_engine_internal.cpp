// Built only by the layering test, which expects it to fail: the region sees the host
// platform's public headers only.
#include "region/region_rules.h"

#include "host/engine/internal/tdx_data.h"
