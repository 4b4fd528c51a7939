#pragma once

// Shared pieces of the budget grid tests: a budget unit project's services and the reading of a
// column as the user sees it.

#include "host/framework/host_services.h"
#include "host/grid/grid_setting.h"
#include "tests/support/grid_fixture.h"

#include <QString>
#include <QStringList>

namespace bt {

struct BudgetServices {
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService> ui{&job};
};

// The arguments of every journalled call of that operation, in call order.
inline QList<QVariantList> callsOf(const KMVGridSetting &setting, const char *operation)
{
    QList<QVariantList> out;
    for (const host::JournalEntry &entry : setting.journal())
        if (entry.operation == QLatin1String(operation))
            out << entry.arguments;
    return out;
}

using ts::binding;
using ts::column;
using ts::ids;
using ts::journalOperations;

} // namespace bt
