/*
 * Checks the path the match-window lookup builds from a job service's region settings: kinds 10
 * and 11 each give their own file below the region folder.
 */
#include "services/job_project_plugin.h"

#include "host/framework/host_services.h"
#include "host/framework/install_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchWindowFile, FilesOfKinds10And11InTheRegionFolder)
{
    host::ProjectConfig config;
    config.regionKey = QStringLiteral("HLJ");
    config.regionSubKey = QStringLiteral("Daqing");
    host::Service<IAXMYSJobService> job(config);
    AXMHeiLongJiangMatchSSRXLPlugin match(&job);
    const QString region = NRTInstallPathUtils::getAXMRegionPath("HLJ", "Daqing");
    ASSERT_FALSE(region.isEmpty());
    EXPECT_EQ(match.getMatchWindowFile(10),
              region + QStringLiteral("RXLFiles/Compare/专业工程暂估价匹配窗口.RXL"));
    EXPECT_EQ(match.getMatchWindowFile(11),
              region + QStringLiteral("RXLFiles/Compare/总承包服务费匹配窗口.RXL"));
    // Kinds 9 and 12 sit just outside the accepted pair, so widening the range by one fails here.
    for (int kind : {0, 9, 12, -1})
        EXPECT_TRUE(match.getMatchWindowFile(kind).isEmpty()) << kind;
}

} // namespace
