#pragma once

// Shared pieces of the comparison grid tests: the comparison layouts of the source tree and the
// reading of a setting.

#include "host/framework/host_services.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_setting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <memory>

namespace ct {

struct Services {
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService, IAXMJobCompareUIService> ui{&job};
};

// The comparison view's default layout of a frame (data/layouts/compare/).
inline std::unique_ptr<TDXGridSetting> loadCompareLayout(const QString &frameURL)
{
    const QString path =
        QDir(QStringLiteral(HLJ_SOURCE_DIR))
            .filePath(QStringLiteral("data/layouts/compare/") + host::layoutFileName(frameURL));
    QString error;
    auto setting = host::loadGridLayout(path, &error);
    if (!setting)
        ADD_FAILURE() << error.toStdString();
    return setting;
}

inline QStringList ids(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

inline const KMVColSetting *column(const KMVGridSetting &setting, const QString &identity)
{
    return setting.colSettings()->findColSetting(identity);
}

inline QString binding(const KMVGridSetting &setting, const QString &table, const QString &identity)
{
    const KMVTableSetting *t = setting.tableSettings()->find(table);
    const int at = setting.colSettings()->indexOf(identity);
    const KMVCustomFieldSetting *f = t && at >= 0 ? t->fieldSettings()->items(at) : nullptr;
    return f ? f->editField() + QLatin1Char('/') + f->displayExpr() : QStringLiteral("<none>");
}

inline QStringList journalOperations(const KMVGridSetting &setting)
{
    QStringList ops;
    for (const host::JournalEntry &entry : setting.journal())
        ops << entry.operation;
    return ops;
}

inline std::string json(const KMVGridSetting &setting)
{
    return QJsonDocument(host::gridSettingToJson(setting)).toJson().toStdString();
}

template <class Ext>
std::unique_ptr<TDXGridSetting> customized(IKMVUIService *ui, const QString &frameURL)
{
    Ext ext(ui);
    auto setting = loadCompareLayout(frameURL);
    if (setting)
        ext.customizeGridSetting(setting.get());
    return setting;
}

} // namespace ct
