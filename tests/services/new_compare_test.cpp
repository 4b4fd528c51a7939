#include "services/new_job_plugin.h"

#include "tests/services/service_fixtures.h"

#include <gtest/gtest.h>

namespace {

const QString kFormMessage = QStringLiteral("单价形式不一致,不允许新建对比审核");
const QString kSeriesMessage = QStringLiteral("定额序列不同，不支持新建");

struct Case {
    bool firstComplete;
    QString firstSeries;
    bool secondComplete;
    QString secondSeries;
    bool allowedOnEntry;
    bool allowed;
    QStringList messages;
};

class NewCompare : public ::testing::TestWithParam<Case> {};

TEST_P(NewCompare, FlagAndMessages)
{
    const Case &c = GetParam();
    svc::Messages messages;
    AXMHeiLongJiangBuildNewCompareAXMPlugin check;
    bool allowed = c.allowedOnEntry;
    check.checkBuildNewCompare(svc::projectModel(c.firstComplete, c.firstSeries),
                               svc::projectModel(c.secondComplete, c.secondSeries), allowed);
    EXPECT_EQ(allowed, c.allowed);
    EXPECT_EQ(messages.texts, c.messages);
    EXPECT_TRUE(messages.allPlainTips());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewCompare,
    ::testing::Values(
        // Same form, same generation: allowed, also when the host passed false.
        Case{false, "HLJ2010", false, "X", false, true, {}},
        Case{true, "HLJ2019", true, "hlj2019", false, true, {}},
        // Same form, one of the 2019 series.
        Case{true, "HLJ2019", true, "HLJ2010", true, false, {kSeriesMessage}},
        Case{false, "", false, "Hlj2019", true, false, {kSeriesMessage}},
        // Different form: only the unit-price message, whatever the series.
        Case{true, "HLJ2019", false, "HLJ2019", true, false, {kFormMessage}},
        Case{false, "HLJ2019", true, "HLJ2010", true, false, {kFormMessage}}));

TEST(NewCompareMessages, CommasAreExact)
{
    // The unit-price message has an ASCII comma, the series message a full-width one.
    EXPECT_TRUE(kFormMessage.contains(QLatin1Char(',')));
    EXPECT_FALSE(kFormMessage.contains(QStringLiteral("，")));
    EXPECT_TRUE(kSeriesMessage.contains(QStringLiteral("，")));
}

} // namespace
