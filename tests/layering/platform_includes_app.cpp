// Built only by the layering test, which expects it to fail: the host application's steps sit
// above the platform, which does not see them.
#include "host/framework/ui.h"

#include "host/app/grid_frame.h"
