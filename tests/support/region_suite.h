#pragma once

// A test suite that loads the built plug-in once, as the application does, and gives its tests
// the view facade. A suite whose plug-in did not load fails each test with the reason.

#include "host/app/grid_frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class RegionSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        State &s = state();
        s.views = std::make_unique<host::RegionViews>(
            QStringLiteral(HLJ_BIN_DIR "/" HLJ_PLUGIN_FILE_NAME));
        s.error.clear();
        s.loaded = s.views->load(&s.error);
    }
    static void TearDownTestSuite() { state().views.reset(); }
    void SetUp() override { ASSERT_TRUE(state().loaded) << qPrintable(state().error); }

    static IKMVUIPluginFacade *facade() { return state().views->facade(); }

private:
    // One suite runs at a time; each loads the plug-in afresh and unloads it when done.
    struct State {
        std::unique_ptr<host::RegionViews> views;
        bool loaded = false;
        QString error;
    };
    static State &state()
    {
        static State s;
        return s;
    }
};

} // namespace testsupport
