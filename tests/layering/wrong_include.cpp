// Built only by the layering test, which expects it to fail: a grid folder sees grids/common,
// its own folder, region/ and the host platform, never services/.
#include "grids/compare/compare_title_rows.h"
#include "region/region_rules.h"

#include "services/flag_sync.h"
