/*
 * Runs the after-update step on small unit projects built in memory and checks which of them it
 * changes and how. unitProject makes the model from a few switches, Step supplies the update
 * context and calls the step, and the tests then compare serialized bytes or look at single rows
 * and expressions. What the step does depends on three inputs: the kind passed by pointer, the
 * update kind in the context, and the tables of the second model. The defaults of UnitProject and
 * Step together meet its conditions, so a test states just what differs in its case.
 */
#include "upgrade/after_update.h"

#include "host/engine/project_file.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "region/region_constants.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a project that the step changes. withTotalDescription adds a row that has
// the total's description but no cost code, which tells the check by description apart from the
// check by code.
struct UnitProject {
    int estiType = 1;
    int billStyle = 3;
    QString classification = c_sRuleSetHLJ13Norm2019v2;
    bool withOption = true;
    bool withBidOption = true;
    bool withAnchor = true;
    bool withTotalDescription = false;
};

// A unit project's fee summary: three fee rows, the anchor (item type 2) and a remark row.
TDXModel unitProject(const UnitProject &p = UnitProject())
{
    TDXModel model = TDXModel::create();
    if (p.withOption) {
        TDXTable option = testsupport::makeTable(model, dbnBusinessDB, ptnOption,
                                                 {pfnEstiType + ":int", pfnBQEstiStyle + ":int"});
        testsupport::addRow(option, {{pfnEstiType, p.estiType}, {pfnBQEstiStyle, p.billStyle}});
    }
    if (p.withBidOption) {
        TDXTable bidOption =
            testsupport::makeTable(model, dbnBusinessDB, ptnBidOption, {pfnBidClassificationID});
        testsupport::addRow(bidOption, {{pfnBidClassificationID, p.classification}});
    }
    TDXTable summary =
        testsupport::makeTable(model, dbnBusinessDB, ptnSummary,
                               {"SummaryID:int!0", pfnCostCode, pfnDescription,
                                pfnBaseAmount + ":float", pfnSummaryItemType + ":int"});
    // With the defaults the rows get the indexes 0 to 4: the anchor stands at 3 and the remark at
    // 4. The remark behind the anchor makes an insert before the anchor look different from an
    // append at the end.
    const auto row = [&](const QString &code, const QString &description, int type,
                         const QString &expr) {
        TDXRecord r = testsupport::addRow(
            summary,
            {{pfnCostCode, code}, {pfnDescription, description}, {pfnSummaryItemType, type}});
        r.setExpression(pfnBaseAmount, expr);
    };
    row("FBFXHJ", "分部分项工程费", 1, "FBFXHJ");
    row("CSXMHJ", "措施项目费", 1, "CSXMHJ");
    if (p.withTotalDescription)
        row("", c_sDescXMDLFTotal, 0, "");
    row("SJ", "税金", 1, "FBFXHJ + CSXMHJ");
    if (p.withAnchor)
        row("ZJ", "工程造价", 2, "FBFXHJ + CSXMHJ + SJ");
    row("", "备注", 0, "");
    return model;
}

// The table refers to the data of the model passed in, not to a copy: tests edit the project
// through it, and a table fetched before a run shows what the step did.
TDXTable summaryOf(const TDXModel &model)
{
    return model.findTable(dbnBusinessDB, ptnSummary);
}

// context is declared before step because the step is built with its address. The constructor body
// sets updateKind only after that, which works because the step reads the context when it is
// called.
struct Step {
    host::UpdateContext context;
    AXM4HeiLongJiangAfterUpdatePlugin step{&context};
    explicit Step(int updateKind = 1) { context.updateKind = updateKind; }
    // The first model is null here, so these runs also show that the step works from the second
    // one alone. kind is a local copy, so a value written back through the pointer is lost when
    // run returns.
    void run(TDXModel model, int kind = 2) { step.afterUpdate(TDXModel(), model, &kind); }
};

// One row of the table below. kind goes to the step by pointer, updateKind through the context.
// name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
struct Applicability {
    const char *name;
    int kind;
    int updateKind;
    UnitProject project;
    bool changes;
};

UnitProject with(int estiType, int billStyle, const QString &classification)
{
    UnitProject p;
    p.estiType = estiType;
    p.billStyle = billStyle;
    p.classification = classification;
    return p;
}

// True drops the option table, false the bid option table; the other one stays, so a single
// condition fails at a time.
UnitProject withoutTable(bool option)
{
    UnitProject p;
    (option ? p.withOption : p.withBidOption) = false;
    return p;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Applicability. Without it a failing case would be shown as raw bytes.
void PrintTo(const Applicability &c, std::ostream *os)
{
    *os << c.name;
}

class AfterUpdateApplicability : public ::testing::TestWithParam<Applicability> {};

TEST_P(AfterUpdateApplicability, ChangesOnlyWhenEveryConditionHolds)
{
    const Applicability &c = GetParam();
    TDXModel model = unitProject(c.project);
    // Taken before the run, since the step edits this same model in place.
    const QByteArray before = host::ProjectFiles::serialize(model);
    Step(c.updateKind).run(model, c.kind);
    const bool changed = host::ProjectFiles::serialize(model) != before;
    EXPECT_EQ(changed, c.changes);
    // The byte comparison alone would accept any change. This line ties the change to the new row,
    // which no project in the table has at the start.
    EXPECT_EQ(!summaryOf(model).locate(pfnCostCode, c_sCostCodeXMDLF).isNull(), c.changes);
}

const QString hlj = c_sRuleSetHLJ13Norm2019v2;

// The refused cases each spoil one condition of an accepted project. Kinds 1 and 3 enclose the
// accepted 2, update kinds 0 and 2 enclose 1, and bill styles 1 and 5 lie just outside the
// accepted 2 to 4. Two classifications are excluded by exact text, so a trailing space is enough
// to be accepted. An empty classification is accepted, but a missing table is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AfterUpdateApplicability,
    ::testing::Values(Applicability{"all_hold_style3", 2, 1, with(1, 3, hlj), true},
                      Applicability{"style4", 2, 1, with(1, 4, hlj), true},
                      Applicability{"style2", 2, 1, with(1, 2, hlj), true},
                      Applicability{"daqing13_2019_is_not_excluded", 2, 1,
                                    with(1, 3, c_sRuleSetDaqing13Norm2019v2), true},
                      Applicability{"empty_classification", 2, 1, with(1, 3, QString()), true},
                      Applicability{"kind1", 1, 1, with(1, 3, hlj), false},
                      Applicability{"kind3", 3, 1, with(1, 3, hlj), false},
                      Applicability{"update_kind0", 2, 0, with(1, 3, hlj), false},
                      Applicability{"update_kind2", 2, 2, with(1, 3, hlj), false},
                      Applicability{"esti_type0", 2, 1, with(0, 3, hlj), false},
                      Applicability{"esti_type2", 2, 1, with(2, 3, hlj), false},
                      Applicability{"style1", 2, 1, with(1, 1, hlj), false},
                      Applicability{"style5", 2, 1, with(1, 5, hlj), false},
                      Applicability{"daqing13", 2, 1, with(1, 3, c_sRuleSetDaqing13), false},
                      Applicability{"daqing08", 2, 1, with(1, 3, c_sRuleSetDaqing08), false},
                      Applicability{"daqing13_with_a_trailing_space_is_another_text", 2, 1,
                                    with(1, 3, QStringLiteral("黑龙江大庆13 ")), true},
                      Applicability{"no_option_table", 2, 1, withoutTable(true), false},
                      Applicability{"no_bid_option_table", 2, 1, withoutTable(false), false}),
    [](const ::testing::TestParamInfo<Applicability> &info) { return info.param.name; });

TEST(AfterUpdate, NullKindPointerOrContextChangesNothing)
{
    TDXModel model = unitProject();
    const QByteArray before = host::ProjectFiles::serialize(model);
    Step step;
    // One input is missing at a time: here the context is there and the kind is null, below the
    // kind is 2 and the context is null.
    step.step.afterUpdate(model, model, nullptr);
    AXM4HeiLongJiangAfterUpdatePlugin noContext(nullptr);
    int kind = 2;
    noContext.afterUpdate(model, model, &kind);
    EXPECT_EQ(host::ProjectFiles::serialize(model), before);
    step.step.afterUpdate(TDXModel(), TDXModel(), &kind); // null models are safe
}

TEST(AfterUpdate, InsertsTheTotalRowBeforeTheAnchorAndExtendsItsExpression)
{
    TDXModel model = unitProject();
    TDXTable summary = summaryOf(model);
    const TDXRecord anchor = summary.locate(pfnSummaryItemType, 2);
    // Read before the run, because the insert moves the anchor from 3 to 4 and the anchor record
    // follows its row.
    const int anchorPos = anchor.recNo();
    const int count = summary.recordCount();

    Step().run(model);

    ASSERT_EQ(summary.recordCount(), count + 1);
    const TDXRecord row = summary.records(anchorPos);
    EXPECT_EQ(row.asString(pfnCostCode), "XMDLF");
    EXPECT_EQ(row.asString(pfnDescription), "项目独立费合计");
    EXPECT_EQ(row.expression(pfnBaseAmount), "XMDLFHJ");
    // Both checks together ask for a stored zero, not for a field left without a value.
    EXPECT_EQ(row.asInteger(pfnSummaryItemType), 0);
    EXPECT_FALSE(row.isNull(pfnSummaryItemType));
    EXPECT_EQ(anchor.recNo(), anchorPos + 1);
    // The anchor refers to the new row by its cost code XMDLF, while the row itself takes its
    // amount from XMDLFHJ.
    EXPECT_EQ(anchor.expression(pfnBaseAmount), "FBFXHJ + CSXMHJ + SJ + XMDLF");
    EXPECT_EQ(summary.records(count).asString(pfnDescription), "备注");
}

TEST(AfterUpdate, OnlyTheSecondModelChanges)
{
    // Both models would qualify, so an untouched first one shows that the step does not work on
    // it.
    TDXModel first = unitProject();
    TDXModel second = unitProject();
    const QByteArray firstBefore = host::ProjectFiles::serialize(first);
    Step step;
    int kind = 2;
    step.step.afterUpdate(first, second, &kind);
    EXPECT_EQ(host::ProjectFiles::serialize(first), firstBefore);
    EXPECT_FALSE(summaryOf(second).locate(pfnCostCode, c_sCostCodeXMDLF).isNull());
}

TEST(AfterUpdate, AnEmptyAnchorExpressionGetsTheTermAlone)
{
    TDXModel model = unitProject();
    summaryOf(model).locate(pfnSummaryItemType, 2).setExpression(pfnBaseAmount, QString());
    Step().run(model);
    // The step appends a fixed text, separator included, whatever the expression held before.
    EXPECT_EQ(summaryOf(model).locate(pfnSummaryItemType, 2).expression(pfnBaseAmount), " + XMDLF");
}

TEST(AfterUpdate, WithoutAnchorAppendsTheRowAndTouchesNoExpression)
{
    UnitProject p;
    p.withAnchor = false;
    TDXModel model = unitProject(p);
    TDXTable summary = summaryOf(model);
    QStringList exprs;
    // Without the anchor there are four rows. The new one is appended at index 4, so the collected
    // indexes still fit after the run.
    for (int i = 0; i < summary.recordCount(); ++i)
        exprs << summary.records(i).expression(pfnBaseAmount);

    Step().run(model);

    ASSERT_EQ(summary.recordCount(), exprs.size() + 1);
    const TDXRecord last = summary.records(exprs.size());
    EXPECT_EQ(last.asString(pfnCostCode), "XMDLF");
    EXPECT_EQ(last.expression(pfnBaseAmount), "XMDLFHJ");
    for (int i = 0; i < exprs.size(); ++i)
        EXPECT_EQ(summary.records(i).expression(pfnBaseAmount), exprs.at(i));
}

// Without an anchor the description is also taken as a sign that the total is there, even though
// the row has no cost code.
TEST(AfterUpdate, WithoutAnchorButWithTheTotalDescriptionChangesNothing)
{
    UnitProject p;
    p.withAnchor = false;
    p.withTotalDescription = true;
    TDXModel model = unitProject(p);
    const QByteArray before = host::ProjectFiles::serialize(model);
    Step().run(model);
    EXPECT_EQ(host::ProjectFiles::serialize(model), before);
}

TEST(AfterUpdate, WithAnchorTheTotalDescriptionAloneDoesNotStopTheStep)
{
    UnitProject p;
    p.withTotalDescription = true; // a hand-made row without the cost code
    TDXModel model = unitProject(p);
    Step().run(model);
    EXPECT_FALSE(summaryOf(model).locate(pfnCostCode, c_sCostCodeXMDLF).isNull());
}

TEST(AfterUpdate, ASecondRunChangesNothing)
{
    TDXModel model = unitProject();
    Step step;
    step.run(model);
    const QByteArray once = host::ProjectFiles::serialize(model);
    // The row found by its cost code ends the second run early; otherwise the anchor would get the
    // term twice.
    step.run(model);
    EXPECT_EQ(host::ProjectFiles::serialize(model), once);
    EXPECT_EQ(summaryOf(model).locate(pfnSummaryItemType, 2).expression(pfnBaseAmount),
              "FBFXHJ + CSXMHJ + SJ + XMDLF");
}

TEST(AfterUpdate, AnExistingXMDLFRowAnywhereStopsTheStep)
{
    TDXModel model = unitProject();
    // The remark row stands behind the anchor and keeps its own description and type, so the
    // search must cover the whole table and go by the cost code alone.
    TDXRecord last = summaryOf(model).records(summaryOf(model).recordCount() - 1);
    last.setAsString(pfnCostCode, c_sCostCodeXMDLF);
    const QByteArray before = host::ProjectFiles::serialize(model);
    Step().run(model);
    EXPECT_EQ(host::ProjectFiles::serialize(model), before);
}

TEST(AfterUpdate, WithoutSummaryTableChangesNothing)
{
    // Built by hand because unitProject always makes a summary table. Both option rows meet the
    // conditions, which leaves the missing table as the one reason to stop.
    TDXModel model = TDXModel::create();
    testsupport::addRow(testsupport::makeTable(model, dbnBusinessDB, ptnOption,
                                               {pfnEstiType + ":int", pfnBQEstiStyle + ":int"}),
                        {{pfnEstiType, 1}, {pfnBQEstiStyle, 3}});
    testsupport::addRow(
        testsupport::makeTable(model, dbnBusinessDB, ptnBidOption, {pfnBidClassificationID}),
        {{pfnBidClassificationID, c_sRuleSetHLJ13Norm2019v2}});
    const QByteArray before = host::ProjectFiles::serialize(model);
    Step().run(model);
    EXPECT_EQ(host::ProjectFiles::serialize(model), before);
}

} // namespace
