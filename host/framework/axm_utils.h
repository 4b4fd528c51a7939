#pragma once

// The host application's helpers over a project's business data: they read the host's own
// tables and fields (names.h), so they live beside those names rather than in the engine.

#include "host/engine/tdx.h"

class HOST_EXPORT AXMUtils {
public:
    // Whether the submitted (SS) or the approved (SD) side is priced under the VAT method:
    // the business database's option table holds the tax method of each side, 1 meaning VAT.
    static bool isSSAVTTaxMethod(const TDXModel &model);
    static bool isSDAVTTaxMethod(const TDXModel &model);
    // Gives the record a new GUID in its GUID field, when it has one.
    static void setRecordGUID(TDXRecord record);
};
