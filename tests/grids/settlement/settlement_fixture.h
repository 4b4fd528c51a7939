#pragma once

// Shared pieces of the settlement grid tests: the unit project's services, a column's binding
// as the user reads it, and the call journal as operation names.

#include "host/framework/host_services.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_setting.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace st {

template <class JobService> struct Services {
    JobService job;
    host::UIService<INRTJobUIService> ui{&job};
};

inline QStringList ids(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

inline const KMVColSetting *column(const KMVGridSetting &setting, const QString &identity)
{
    return setting.colSettings()->findColSetting(identity);
}

// "edit/display" of the column in the named table setting, or "<none>".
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

} // namespace st
