#pragma once

// The view plug-in facade: installs the region's translations and creates the view plug-in
// that fits a view service.

#include "host/framework/ui.h"

#include <QString>
#include <QTranslator>

#include <memory>

class AXMHeiLongJiangPluginFacade : public IAXMUIPluginFacade {
public:
    // Loads and installs the three translation files (AXM, ZKE, ZOF); a missing file is
    // installed all the same and translates nothing.
    AXMHeiLongJiangPluginFacade();
    // Destroying the translators takes them out of the application.
    ~AXMHeiLongJiangPluginFacade() override;
    AXMHeiLongJiangPluginFacade(const AXMHeiLongJiangPluginFacade &) = delete;
    AXMHeiLongJiangPluginFacade &operator=(const AXMHeiLongJiangPluginFacade &) = delete;

    // The plug-in of the first matching row, with its extensions registered; null when the
    // view gets none. The host owns the result.
    IKMVUIPlugin *createUIPlugin(IKMVUIService *uiService) override;

private:
    std::unique_ptr<QTranslator> m_axmTranslator;
    std::unique_ptr<QTranslator> m_zkeTranslator;
    std::unique_ptr<QTranslator> m_zofTranslator;
    QString m_directoryPrefix; // stays empty: the file names are relative paths
};
