// Built only by the layering test, which expects it to fail: util is below everything else.
#include "host/util/folded_name_index.h"

#include "host/engine/tdx.h"
