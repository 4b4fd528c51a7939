/*
 * Checks the region's yes-or-no rules against small models, jobs and texts built in memory. The
 * model rules read option records, the rainy and night rule combines a job's category with its
 * bill style, and the rule set tests compare plain names. Where a rule drives the grid, the same
 * case goes on through showNightWorkColumn, so the answer and its effect on the column are checked
 * together. Missing models, tables, records and services must all give false. The last test pins
 * texts that other code and stored data have to match character for character.
 */
#include "region/region_constants.h"
#include "region/region_rules.h"

#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "host/grid/grid_utils.h"
#include "tests/support/grid_fixture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

// A model whose database 0 is the business database: its option table serves both as the
// ordinary option record and as the property table.
TDXModel withOptions(const QVariantMap &options)
{
    return testsupport::optionModel(options);
}

// One option map with the answers of all three rules. Since every row states all three, it also
// shows that a field meant for one rule does not sway the other two.
struct ModelRuleCase {
    const char *name;
    QVariantMap options;
    bool completeRate;
    bool series2019;
    bool billStyle4;
};

class ModelRules : public ::testing::TestWithParam<ModelRuleCase> {};

TEST_P(ModelRules, AnswerFromTheOptions)
{
    const ModelRuleCase &c = GetParam();
    // One model answers all three questions. A field that the map leaves out is a missing option
    // here, and the rule that needs it has to answer false.
    const TDXModel model = withOptions(c.options);
    EXPECT_EQ(isCompleteRateForm(model), c.completeRate);
    EXPECT_EQ(isNormSeries2019(model), c.series2019);
    EXPECT_EQ(isBillStyle4(model), c.billStyle4);
}

// The unit price form counts only at exactly 2, with 1 and 3 as neighbours on both sides. The
// series is compared without regard to case, so "hlj2019" matches and "HLJ2010" does not. The bill
// style counts only at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelRules,
    ::testing::Values(
        ModelRuleCase{"complete_rate_2", {{pfnIsCompleteRate, 2}}, true, false, false},
        ModelRuleCase{"complete_rate_1", {{pfnIsCompleteRate, 1}}, false, false, false},
        ModelRuleCase{"complete_rate_3", {{pfnIsCompleteRate, 3}}, false, false, false},
        ModelRuleCase{
            "series_exact", {{pfnNormDBSeriesID, QStringLiteral("HLJ2019")}}, false, true, false},
        ModelRuleCase{"series_lower_case",
                      {{pfnNormDBSeriesID, QStringLiteral("hlj2019")}},
                      false,
                      true,
                      false},
        ModelRuleCase{
            "series_2010", {{pfnNormDBSeriesID, QStringLiteral("HLJ2010")}}, false, false, false},
        ModelRuleCase{"series_field_missing",
                      {{pfnIsCompleteRate, 2}, {pfnBQEstiStyle, 4}},
                      true,
                      false,
                      true},
        ModelRuleCase{"bill_style_4", {{pfnBQEstiStyle, 4}}, false, false, true},
        ModelRuleCase{"bill_style_3", {{pfnBQEstiStyle, 3}}, false, false, false}),
    [](const ::testing::TestParamInfo<ModelRuleCase> &info) { return info.param.name; });

// Goes one level deeper with each block: no model at all, a database without an option table, then
// an option table without a record. A rule that read a record without checking these levels would
// fail here.
TEST(ModelRules, MissingModelTableOrRecordIsFalse)
{
    EXPECT_FALSE(isCompleteRateForm(TDXModel()));
    EXPECT_FALSE(isNormSeries2019(TDXModel()));
    EXPECT_FALSE(isBillStyle4(TDXModel()));

    TDXModel noOptions = TDXModel::create();
    noOptions.addDatabase(dbnBusinessDB);
    EXPECT_FALSE(isCompleteRateForm(noOptions));
    EXPECT_FALSE(isNormSeries2019(noOptions));

    // The table has the right columns but no row is added, so there is no first record to read
    // from.
    TDXModel emptyOptions;
    testsupport::makeTable(emptyOptions, dbnBusinessDB, ptnOption,
                           {pfnIsCompleteRate + QStringLiteral(":int"), pfnNormDBSeriesID});
    EXPECT_FALSE(isCompleteRateForm(emptyOptions));
    EXPECT_FALSE(isNormSeries2019(emptyOptions));
}

// Fills the two option tables with opposite values and later swaps the deciding ones. A rule that
// looked into the wrong database would give the opposite answer in both halves.
TEST(ModelRules, UnitPriceFormFromDatabaseZeroSeriesAndStyleFromTheBusinessDatabase)
{
    // Database 0 is another database: each rule reads only its own option storage.
    TDXModel model;
    // Has to be created before the business table: the order of creation decides which database
    // gets index 0, and the first rule depends on that index.
    TDXTable first =
        testsupport::makeTable(model, QStringLiteral("ProjectDB"), ptnOption,
                               {pfnIsCompleteRate + QStringLiteral(":int"), pfnNormDBSeriesID,
                                pfnBQEstiStyle + QStringLiteral(":int")});
    testsupport::addRow(first, {{pfnIsCompleteRate, 2},
                                {pfnNormDBSeriesID, QStringLiteral("HLJ2019")},
                                {pfnBQEstiStyle, 4}});
    TDXTable business =
        testsupport::makeTable(model, pdnBusinessDB, ptnOption,
                               {pfnIsCompleteRate + QStringLiteral(":int"), pfnNormDBSeriesID,
                                pfnBQEstiStyle + QStringLiteral(":int")});
    TDXRecord options =
        testsupport::addRow(business, {{pfnIsCompleteRate, 1},
                                       {pfnNormDBSeriesID, QStringLiteral("HLJ2010")},
                                       {pfnBQEstiStyle, 3}});
    // Confirms the setup. If the business database were number 0, the expectations below would no
    // longer tell the two sources apart.
    ASSERT_EQ(model.database(0).name(), QStringLiteral("ProjectDB"));
    EXPECT_TRUE(isCompleteRateForm(model));
    EXPECT_FALSE(isNormSeries2019(model));
    EXPECT_FALSE(isBillStyle4(model));

    // Reverses the three deciding values: the form in database 0 goes from 2 to 1, while series
    // and style in the business database become HLJ2019 and 4. The leftover values in the other
    // table would now give the old answers.
    first.records(0).setAsInteger(pfnIsCompleteRate, 1);
    options.setAsString(pfnNormDBSeriesID, QStringLiteral("HLJ2019"));
    options.setAsInteger(pfnBQEstiStyle, 4);
    EXPECT_FALSE(isCompleteRateForm(model));
    EXPECT_TRUE(isNormSeries2019(model));
    EXPECT_TRUE(isBillStyle4(model));
}

// A category and a bill style with one expected answer, which serves for the rule itself and for
// the night work column.
struct JobRuleCase {
    const char *name;
    int category;
    int billStyle; // 0: no bill style option
    bool expected;
};

class RainyNightRules : public ::testing::TestWithParam<JobRuleCase> {};

TEST_P(RainyNightRules, CategoryAndBillStyle)
{
    const JobRuleCase &c = GetParam();
    // The series is HLJ2019 in all rows, so only category and bill style vary. A style of 0 leaves
    // the option out of the map altogether, which is not the same as storing 0.
    QVariantMap options{{pfnNormDBSeriesID, QStringLiteral("HLJ2019")}};
    if (c.billStyle)
        options.insert(pfnBQEstiStyle, c.billStyle);
    host::ProjectConfig config;
    config.model = withOptions(options);
    config.categoryCode = c.category;
    host::Service<IAXMYSJobService> job(config);
    EXPECT_EQ(usesRainyAndNightRules(&job), c.expected);

    auto setting = testsupport::makeSetting({c_sIdentity_NightWork, QStringLiteral("Other")});
    // The column is hidden first because it would otherwise start visible, and a call that did
    // nothing would look like success. After a refusal it must still be hidden and have no
    // condition.
    NRTBaseGridSettingUtils::setColVisible(setting.get(), c_sIdentity_NightWork, false);
    showNightWorkColumn(&job, setting.get());
    const KMVColSetting *night = setting->colSettings()->findColSetting(c_sIdentity_NightWork);
    EXPECT_EQ(night->visible(), c.expected);
    // Showing the column takes two changes, the visible flag and the condition "=True"; a refusal
    // must leave both alone.
    EXPECT_EQ(night->visibleCondition(), c.expected ? QStringLiteral("=True") : QString());
}

// The rule needs category 3100 and a bill style other than 4. With 3100, style 3 and a missing
// style both pass and style 4 refuses; with 3200, style 3 does not help.
INSTANTIATE_TEST_SUITE_P(
    Cases, RainyNightRules,
    ::testing::Values(JobRuleCase{"category_3100", 3100, 3, true},
                      JobRuleCase{"category_3100_no_style", 3100, 0, true},
                      JobRuleCase{"category_3100_bill_style_4", 3100, 4, false},
                      JobRuleCase{"other_category", 3200, 3, false}),
    [](const ::testing::TestParamInfo<JobRuleCase> &info) { return info.param.name; });

// A null service makes the rule false and leaves the column's condition empty.
TEST(RainyNightRules, NullServiceAndSettingAreSafe)
{
    EXPECT_FALSE(usesRainyAndNightRules(nullptr));
    auto setting = testsupport::makeSetting({c_sIdentity_NightWork});
    showNightWorkColumn(nullptr, setting.get());
    EXPECT_TRUE(setting->colSettings()->items(0)->visibleCondition().isEmpty());
    host::Service<IAXMYSJobService> job;
    // Meets the category condition, so the category is no reason to return before the null setting
    // is reached. There is nothing to compare afterwards: the call only has to come back.
    job.info.config.categoryCode = 3100;
    showNightWorkColumn(&job, nullptr);
}

// The rule works in one direction. When it does not apply, showNightWorkColumn leaves a visible
// column visible and does not switch it off.
TEST(RainyNightRules, NeverHidesTheColumn)
{
    host::Service<IAXMYSJobService> job; // category 0: the rule does not apply
    auto setting = testsupport::makeSetting({c_sIdentity_NightWork});
    showNightWorkColumn(&job, setting.get());
    EXPECT_TRUE(setting->colSettings()->items(0)->visible());
}

// A rule set name with the answers of both name tests.
struct RuleSetCase {
    QString text;
    bool hlj13;
    bool daqing13;
};

TEST(RuleSets, OnlyTheExactNamesMatch)
{
    const RuleSetCase cases[] = {
        {c_sRuleSetHLJ13Norm2019v2, true, false},
        {c_sRuleSetDaqing13Norm2019v2, false, true},
        {c_sRuleSetDaqing13, false, false}, // the 2013 Daqing rules are another rule set
        {c_sRuleSetDaqing08, false, false},
        {c_sRuleSetHLJ13Norm2019v2 + QLatin1Char(' '), false, false},
        {QStringLiteral("黑龙江13清单计价规范（2019定额）_2.0"), false, false}, // full-width
        {QString(), false, false},
    };
    // Each text goes to both functions, so a name accepted by one must also be refused by the
    // other. The text is added to the message because all cases share one test and a failure would
    // not show which one it was.
    for (const RuleSetCase &c : cases) {
        EXPECT_EQ(isHLJ13RuleSet2019v2(c.text), c.hlj13) << c.text.toStdString();
        EXPECT_EQ(isDaqing13RuleSet2019v2(c.text), c.daqing13) << c.text.toStdString();
    }
}

// The message uses the full-width comma, and the second line makes sure that the ASCII comma has
// not slipped in. The two flag names are also spelled out as column names in other tests, so a
// changed constant would no longer find its column.
TEST(RegionConstants, ExactValues)
{
    EXPECT_EQ(c_sMsgUnitPriceFormImport, QStringLiteral("单价形式不一致，不允许导入"));
    EXPECT_NE(c_sMsgUnitPriceFormImport, QStringLiteral("单价形式不一致,不允许导入"));
    EXPECT_NE(c_sRuleSetDaqing13, c_sRuleSetDaqing13Norm2019v2);
    EXPECT_EQ(c_nJobCategoryRainyNight, 3100);
    EXPECT_EQ(pfnIsDJSG, QStringLiteral("IsDJSG"));
    EXPECT_EQ(pfnIsYJSG, QStringLiteral("IsYJSG"));
}

} // namespace
