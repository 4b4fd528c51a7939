#pragma once

// The plug-in's three entry points, looked up by name after the host loads the library.
// They take and return C++ types under C linkage, as the host expects.

#include <QString>

class IAXMServicePluginFacade;
class IAXMUIPluginFacade;

#define HLJ_ENTRY extern "C" __attribute__((visibility("default")))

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

// Signatures the host resolves with QLibrary.
using GetAXMServicePluginFacadeFn = IAXMServicePluginFacade *(*)(const QString &);
using GetAXMUIPluginFacadeFn = IAXMUIPluginFacade *(*)(void *);
using InitEngineFn = void (*)(const QString &);
