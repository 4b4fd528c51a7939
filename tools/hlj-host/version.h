#pragma once

// The reference host's own version, printed by --version.
#define HLJ_HOST_VERSION "1.1.0"
