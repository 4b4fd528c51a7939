#pragma once

// Shared pieces of the settlement grid tests: the unit project's services, a column's binding
// as the user reads it, and the call journal as operation names.

#include "host/framework/host_services.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_setting.h"
#include "tests/support/grid_fixture.h"

#include <QString>
#include <QStringList>

namespace st {

template <class JobService> struct Services {
    JobService job;
    host::UIService<INRTJobUIService> ui{&job};
};

using ts::binding;
using ts::column;
using ts::ids;
using ts::journalOperations;
using ts::json;

} // namespace st
