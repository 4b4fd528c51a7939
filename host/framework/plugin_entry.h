#pragma once

// The three entry points the host looks up by name in a region plug-in after loading it. They
// take and return C++ types under C linkage, as the host expects.

#include <QString>

class IAXMServicePluginFacade;
class IAXMUIPluginFacade;

using GetAXMServicePluginFacadeFn = IAXMServicePluginFacade *(*)(const QString &);
using GetAXMUIPluginFacadeFn = IAXMUIPluginFacade *(*)(void *);
using InitEngineFn = void (*)(const QString &);
