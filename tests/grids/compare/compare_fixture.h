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

namespace comparefixture {

struct Services {
    host::Service<IAXMYSJobService> job;
    host::UIService<INRTJobUIService, IAXMJobCompareUIService> ui{&job};
};

using settlementfixture::caseName;
using settlementfixture::customizedJournal;
using settlementfixture::JournalCase;
using settlementfixture::maker;
using testsupport::binding;
using testsupport::column;
using testsupport::ids;
using testsupport::journalOperations;
using testsupport::json;
using testsupport::loadCompareLayout;

template <class Ext>
std::unique_ptr<TDXGridSetting> customized(IKMVUIService *ui, const QString &frameURL)
{
    Ext ext(ui);
    auto setting = loadCompareLayout(frameURL);
    if (setting)
        ext.customizeGridSetting(setting.get());
    return setting;
}

} // namespace comparefixture
