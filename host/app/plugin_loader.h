#pragma once

// Loads the region plug-in by file name, as the application does, and resolves its three
// entry points. The library stays in the address space for the rest of the process, as it does
// in the application, so host data the plug-in wrote outlives the loader safely.

#include "host/framework/plugin_entry.h"

#include <QLibrary>
#include <QString>

namespace host {

class PluginLoader {
public:
    explicit PluginLoader(const QString &fileName);
    ~PluginLoader();
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    // Loads the library and resolves the three names; false and a reason when it cannot.
    bool load(QString *error = nullptr);
    bool isLoaded() const { return m_servicePluginFacade && m_uiPluginFacade && m_initEngine; }

    GetAXMServicePluginFacadeFn getAXMServicePluginFacade() const { return m_servicePluginFacade; }
    GetAXMUIPluginFacadeFn getAXMUIPluginFacade() const { return m_uiPluginFacade; }
    InitEngineFn initEngine() const { return m_initEngine; }

private:
    QLibrary m_library;
    GetAXMServicePluginFacadeFn m_servicePluginFacade = nullptr;
    GetAXMUIPluginFacadeFn m_uiPluginFacade = nullptr;
    InitEngineFn m_initEngine = nullptr;
};

} // namespace host
