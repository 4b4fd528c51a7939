#pragma once

// Shared pieces of the budget grid tests: a budget unit project's services and the reading of a
// column as the user sees it.

#include "host/framework/host_services.h"
#include "host/grid/grid_setting.h"
#include "tests/support/grid_fixture.h"

#include <QString>
#include <QStringList>

namespace budgetfixture {

struct BudgetServices {
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService> ui{&job};
};

using testsupport::binding;
using testsupport::callsOf;
using testsupport::column;
using testsupport::ids;
using testsupport::journalOperations;

} // namespace budgetfixture
