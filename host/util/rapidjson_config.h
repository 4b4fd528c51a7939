#pragma once

// Every use of rapidjson in the host includes it through here, so all see the same settings.

// The SIMD scans read whole aligned 16-byte blocks, which may reach up to 15 bytes past the
// terminating NUL: every parse reads a text with that room behind it (json::withRoomBehind).
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
