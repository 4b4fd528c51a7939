// Built only by the layering test, which expects it to fail: the host's names belong to the
// framework, which the engine does not see.
#include "host/engine/tdx_utils.h"

#include "host/framework/names.h"
