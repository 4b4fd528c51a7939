#pragma once

// Shared pieces of the budget grid tests: a budget unit project's services and the reading of a
// column as the user sees it.

#include "host/framework/host_services.h"
#include "host/grid/grid_setting.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for texts and text lists.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace bt {

struct BudgetServices {
    host::Service<IAXMYSJobService> job;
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

} // namespace bt
