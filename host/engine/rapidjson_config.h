#pragma once

// Every use of rapidjson in the host includes it through here, so all see the same settings.

#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
