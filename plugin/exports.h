#pragma once

// The plug-in's three entry points, with the signatures the host resolves.

#include "host/framework/plugin_entry.h"

#include <QtGlobal>

// Exported from the plug-in (dllexport on Windows, default visibility elsewhere); everything
// else in it stays hidden.
#define HLJ_ENTRY extern "C" Q_DECL_EXPORT

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
HLJ_ENTRY IAXMServicePluginFacade *getAXMServicePluginFacade(const QString &hostText);
HLJ_ENTRY IAXMUIPluginFacade *getAXMUIPluginFacade(void *host);
HLJ_ENTRY void initEngine(const QString &text);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
