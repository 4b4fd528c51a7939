#pragma once

// Shared pieces of the settlement and comparison grid tests: the unit project's services, a
// column's binding as the user reads it, the call journal as operation names, and the cases of
// the call-order tests.

#include "host/framework/host_services.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_setting.h"
#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace settlementfixture {

template <class JobService> struct Services {
    JobService job;
    host::UIService<INRTJobUIService> ui{&job};
};

using testsupport::binding;
using testsupport::column;
using testsupport::customizedJournal;
using testsupport::ids;
using testsupport::journalOperations;
using testsupport::json;
using testsupport::maker;

// One extension of a call-order test: the frame, how to make the extension and the expected
// operations, space-separated.
struct JournalCase {
    const char *name;
    QString frameURL;
    testsupport::ExtensionMaker make;
    const char *operations;
};

// Test names of parameterised cases that carry a `name`.
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

} // namespace settlementfixture
