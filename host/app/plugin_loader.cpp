#include "host/app/plugin_loader.h"

#include <QFileInfo>

namespace host {

PluginLoader::PluginLoader(const QString &fileName) : m_library(fileName)
{
    // Texts the plug-in writes into host data may point at its static data, and host data can
    // outlive a loader: like the application, never take the library out of the address space.
    m_library.setLoadHints(QLibrary::PreventUnloadHint);
}

PluginLoader::~PluginLoader()
{
    if (m_library.isLoaded())
        m_library.unload();
}

bool PluginLoader::load(QString *error)
{
    // QLibrary tries other spellings of a missing name ("lib" prefix, suffixes) and reports the
    // last one it tried: name the file that was asked for instead.
    if (!QFileInfo::exists(m_library.fileName())) {
        if (error)
            *error = QStringLiteral("%1: no such file").arg(m_library.fileName());
        return false;
    }
    if (!m_library.load()) {
        if (error)
            *error = m_library.errorString();
        return false;
    }
    m_servicePluginFacade = reinterpret_cast<GetAXMServicePluginFacadeFn>(
        m_library.resolve("getAXMServicePluginFacade"));
    m_uiPluginFacade =
        reinterpret_cast<GetAXMUIPluginFacadeFn>(m_library.resolve("getAXMUIPluginFacade"));
    m_initEngine = reinterpret_cast<InitEngineFn>(m_library.resolve("initEngine"));
    if (!isLoaded()) {
        if (error)
            *error = QStringLiteral("%1 does not export the three entry points")
                         .arg(m_library.fileName());
        return false;
    }
    return true;
}

} // namespace host
