#pragma once

// Shared pieces of the comparison grid tests: the comparison layouts of the source tree and the
// reading of a setting.

#include "host/framework/host_services.h"
#include "tests/grids/settlement/settlement_fixture.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_setting.h"
#include "tests/support/grid_fixture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace ct {

struct Services {
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService, IAXMJobCompareUIService> ui{&job};
};

using st::caseName;
using st::customizedJournal;
using st::JournalCase;
using st::maker;
using ts::binding;
using ts::column;
using ts::ids;
using ts::journalOperations;
using ts::json;
using ts::loadCompareLayout;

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
