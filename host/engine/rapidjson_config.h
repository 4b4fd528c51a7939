#pragma once

// Every use of rapidjson in the host includes it through here, so all see the same settings.

// The SIMD scans read whole aligned 16-byte blocks, which may reach past the end of the buffer
// (never past its page); AddressSanitizer reports such reads, so its builds scan bytewise.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2) && !defined(__SANITIZE_ADDRESS__)
#define RAPIDJSON_SSE2
#endif

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
