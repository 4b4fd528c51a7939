// Seasonal-work flags through the data-transfer hook, one small fixture per tree kind.

#include "services/job_project_plugin.h"

#include "region/region_constants.h"

#include "tests/services/service_fixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Column definitions in the form name:type, added to each table of a tree so that its rows can
// carry both flags.
const QStringList kFlags{"IsDJSG:bool", "IsYJSG:bool"};

QStringList with(QStringList fields)
{
    return fields + kFlags;
}

// Stands in for the host around one project. A test fills the model, sets a starting state with
// tick() and then calls set(), the only method here that runs the region's code.
class Tree {
public:
    // The series is only remembered here. It reaches the model when options() writes the option
    // record, so a test that skips options() has no series at all.
    explicit Tree(int categoryCode = 0, const QString &series = QStringLiteral("HLJ2019"))
    {
        host::ProjectConfig config;
        config.categoryCode = categoryCode;
        m_config = config;
        m_series = series;
    }

    // Ticks or unticks a row as the host does, then hands it to the region.
    void set(TDXRecord row, bool value, const QString &flag = pfnIsDJSG)
    {
        // The flag has to be on the row before the hook is called, because the hook gets only the
        // record and reads the new value from it.
        row.setAsBoolean(flag, value);
        // Assigned at each call and not in the constructor, since the tables are added after
        // construction. The copy refers to the same tables: the tests see the results through the
        // records they already hold.
        m_config.model = model;
        host::Service<IAXMYSJobService> job(m_config);
        AXMHeiLongJiangCustomDataTransPlugin(&job).transRecord(row, TDXRecord());
    }

    // Writes the flags directly without calling the hook, so nothing spreads. Tests use it to
    // prepare a state that set() then completes or breaks.
    void tick(std::initializer_list<TDXRecord> rows, const QString &flag = pfnIsDJSG)
    {
        for (TDXRecord row : rows)
            row.setAsBoolean(flag, true);
    }

    // Writes the project's only option record. The type decides how a norm in the sub-item works
    // finds its parent: with 1 through its bill item, with 2 through its norm title.
    void options(int estiType)
    {
        testsupport::makeTable(model, dbnBusinessDB, ptnOption,
                               {"OptionID:int", "NormDBSeriesID", "EstiType:int"});
        testsupport::addRow(model.findTable(dbnBusinessDB, ptnOption),
                            {{pfnNormDBSeriesID, m_series}, {pfnEstiType, estiType}});
    }

    TDXModel model;

private:
    host::ProjectConfig m_config;
    QString m_series;
};

// Which of the rows carry the flag.
QString ticked(const QList<QPair<const char *, TDXRecord>> &rows, const QString &flag = pfnIsDJSG)
{
    // Names come out in the order of the given list, not in the order of ticking, so the expected
    // strings have to follow the list each fixture passes in.
    QStringList names;
    for (const auto &row : rows)
        if (row.second.asBoolean(flag))
            names << QString::fromLatin1(row.first);
    return names.join(QLatin1Char(' '));
}

// Sub-item works priced by bill items:
//   T1 (top) > T2 > I1 {N1, N2}, I2 > {S1 {N3}, S2 {N4}}
//   T1 > T3 > I3 {N5}
//   T4 (top) > I4 {N6}
class BillPricedWorks : public ::testing::Test {
protected:
    // A test may call this twice. The second call replaces the tree and points all row members to
    // the new one, so no flag from the first half is left over.
    void build(int category = 0, const QString &series = QStringLiteral("HLJ2019"),
               const QString &nameSpace = CFBFX)
    {
        tree = std::make_unique<Tree>(category, series);
        TDXModel &m = tree->model;
        tree->options(1);
        TDXTable titles =
            testsupport::makeTable(m, dbnBusinessDB, ptnBQItemTitle,
                                   with({"BQItemTitleID:int", "PID>BQItemTitle"}), nameSpace);
        TDXTable items = testsupport::makeTable(
            m, dbnBusinessDB, ptnBQItem,
            with({"BQItemID:int", "PID>BQItem", "BQItemTitleID>BQItemTitle"}), nameSpace);
        // Stays empty: norms in this tree hang under bill items, but the table exists as it would
        // in a project.
        testsupport::makeTable(m, dbnBusinessDB, ptnNormItemTitle,
                               with({"NormItemTitleID:int", "PID>NormItemTitle"}), nameSpace);
        TDXTable norms = testsupport::makeTable(
            m, dbnBusinessDB, ptnNormItem,
            with({"NormItemID:int", "BQItemID>BQItem", "NormItemTitleID>NormItemTitle"}),
            nameSpace);
        // Parents are added before their children because a child stores the id its parent was
        // given.
        T1 = testsupport::addRow(titles);
        T2 = testsupport::addRow(titles, {{pfnPID, T1.id()}});
        T3 = testsupport::addRow(titles, {{pfnPID, T1.id()}});
        T4 = testsupport::addRow(titles);
        I1 = testsupport::addRow(items, {{pfnBQItemTitleID, T2.id()}});
        I2 = testsupport::addRow(items, {{pfnBQItemTitleID, T2.id()}});
        // A sub-item names its parent item and also the title above. The walk up has to take the
        // item first: going straight to T2 would leave I2 out.
        S1 = testsupport::addRow(items, {{pfnPID, I2.id()}, {pfnBQItemTitleID, T2.id()}});
        S2 = testsupport::addRow(items, {{pfnPID, I2.id()}, {pfnBQItemTitleID, T2.id()}});
        I3 = testsupport::addRow(items, {{pfnBQItemTitleID, T3.id()}});
        I4 = testsupport::addRow(items, {{pfnBQItemTitleID, T4.id()}});
        N1 = testsupport::addRow(norms, {{pfnBQItemID, I1.id()}});
        N2 = testsupport::addRow(norms, {{pfnBQItemID, I1.id()}});
        N3 = testsupport::addRow(norms, {{pfnBQItemID, S1.id()}});
        N4 = testsupport::addRow(norms, {{pfnBQItemID, S2.id()}});
        N5 = testsupport::addRow(norms, {{pfnBQItemID, I3.id()}});
        N6 = testsupport::addRow(norms, {{pfnBQItemID, I4.id()}});
    }

    QString ticked(const QString &flag = pfnIsDJSG) const
    {
        // This order, titles first, then items, then norms, is the one the expected strings below
        // are written in.
        return ::ticked({{"T1", T1},
                         {"T2", T2},
                         {"T3", T3},
                         {"T4", T4},
                         {"I1", I1},
                         {"I2", I2},
                         {"S1", S1},
                         {"S2", S2},
                         {"I3", I3},
                         {"I4", I4},
                         {"N1", N1},
                         {"N2", N2},
                         {"N3", N3},
                         {"N4", N4},
                         {"N5", N5},
                         {"N6", N6}},
                        flag);
    }

    // Sets the starting state for pull-up and untick tests: all rows ticked but the given ones.
    // Like tick(), it writes the flags without running the region's code.
    void tickAllBut(std::initializer_list<TDXRecord> except)
    {
        for (TDXRecord r : {T1, T2, T3, T4, I1, I2, S1, S2, I3, I4, N1, N2, N3, N4, N5, N6}) {
            bool skip = false;
            for (const TDXRecord &e : except)
                skip = skip || e == r;
            if (!skip)
                r.setAsBoolean(pfnIsDJSG, true);
        }
    }

    std::unique_ptr<Tree> tree;
    TDXRecord T1, T2, T3, T4, I1, I2, S1, S2, I3, I4, N1, N2, N3, N4, N5, N6;
};

TEST_F(BillPricedWorks, TickingATitlePushesDownToItemsAndNorms)
{
    build();
    // T2 reaches N3 and N4 only through I2 and its sub-items. T1 stays unticked, and so does its
    // other branch under T3.
    tree->set(T2, true);
    EXPECT_EQ(ticked(), "T2 I1 I2 S1 S2 N1 N2 N3 N4");
}

TEST_F(BillPricedWorks, TickingAnItemWithSubItemsPushesDownThroughThem)
{
    build();
    tree->set(I2, true);
    // T2 keeps its flag: I1 is still unticked.
    EXPECT_EQ(ticked(), "I2 S1 S2 N3 N4");
}

// N1 is ticked already, so N2 completes I1. The walk stops there, because I2 is still unticked and
// T2 is not complete.
TEST_F(BillPricedWorks, LastUntickedNormTicksItsItemOnly)
{
    build();
    tree->tick({N1});
    tree->set(N2, true);
    EXPECT_EQ(ticked(), "I1 N1 N2");
}

TEST_F(BillPricedWorks, PullUpThroughParentItemStopsBelowTopLevelTitle)
{
    build();
    // Leaves exactly one path open, from N4 up to T1, with all its side branches ticked. One tick
    // is then enough to complete each level in turn.
    tickAllBut({T1, T2, I2, S2, N4});
    tree->set(N4, true);
    // S2 completes I2 (found by its item key), which completes T2; T1 is top-level.
    EXPECT_EQ(ticked(), "T2 T3 T4 I1 I2 S1 S2 I3 I4 N1 N2 N3 N4 N5 N6");
}

TEST_F(BillPricedWorks, ItemDirectlyUnderTopLevelTitleUpdatesThatTitle)
{
    build();
    // An item updates its own title even when that title is top-level. A title does not pass the
    // change on to a top-level parent, which is why T4 is ticked here while T1 stays unticked
    // below.
    tree->set(N6, true);
    EXPECT_EQ(ticked(), "T4 I4 N6");
    tree->set(N5, true);
    EXPECT_EQ(ticked(), "T3 T4 I3 I4 N5 N6"); // T3 done, T1 never
}

TEST_F(BillPricedWorks, UntickingANormUnticksAncestorsBelowTheTop)
{
    build();
    // Everything is ticked, so one unticked norm breaks each level above it: N4 clears S2, I2 and
    // T2. The siblings I1 and S1 keep their flags, and so does the top-level T1.
    tickAllBut({});
    tree->set(N4, false);
    EXPECT_EQ(ticked(), "T1 T3 T4 I1 S1 I3 I4 N1 N2 N3 N5 N6");
}

TEST_F(BillPricedWorks, ParentLinksFormingACycleEndTheWalk)
{
    // A damaged file: two titles and two sub-items that name each other as parents.
    build();
    // From here T2 and T3 are each other's parent, and neither hangs under T1 any more. S1 and S2
    // are tied together in the same way and no longer lead to I2.
    T2.setAsInteger(pfnPID, T3.id());
    T3.setAsInteger(pfnPID, T2.id());
    S1.setAsInteger(pfnPID, S2.id());
    S2.setAsInteger(pfnPID, S1.id());
    // The three calls walk the loops downwards and upwards. A walk that did not remember where it
    // had been would never return, and the test would hang instead of failing. The last call takes
    // back what the second one ticked, so only the two titles remain.
    tree->set(T2, true);
    tree->set(S1, true);
    tree->set(S1, false);
    // Each title sees the other as its only child title, so the items below stay as they were.
    EXPECT_EQ(ticked(), "T2 T3");
}

TEST_F(BillPricedWorks, RainyFlagOnlyWhereTheRulesApply)
{
    build(/*category*/ 0);
    tree->tick({N1}, pfnIsYJSG);
    // Both flags change on N2, but set() calls the hook just once. That one call has to deal with
    // each flag by its own rule.
    N2.setAsBoolean(pfnIsYJSG, true);
    tree->set(N2, true);
    EXPECT_EQ(ticked(pfnIsYJSG), "N1 N2"); // I1 unchanged: category is not 3100
    // N1 carries only the rainy flag, so for this flag I1 is still incomplete; the two flags are
    // counted separately.
    EXPECT_EQ(ticked(), "N2");

    // The same steps with category 3100 and no bill style, where the rainy rules apply: N1 and N2
    // now complete I1 for the rainy flag.
    build(c_nJobCategoryRainyNight);
    tree->tick({N1}, pfnIsYJSG);
    N2.setAsBoolean(pfnIsYJSG, true);
    tree->set(N2, true);
    EXPECT_EQ(ticked(pfnIsYJSG), "I1 N1 N2");
}

TEST_F(BillPricedWorks, NothingChangesOutsideTheSeriesOrNamespace)
{
    // T2 itself shows up in both results because set() writes its flag as the host would. That
    // nothing else does means the hook left the tree alone, first because of the series and then
    // because of the namespace.
    build(0, QStringLiteral("HLJ2010"));
    tree->set(T2, true);
    EXPECT_EQ(ticked(), "T2");

    build(0, QStringLiteral("HLJ2019"), QStringLiteral("QTXM"));
    tree->set(T2, true);
    EXPECT_EQ(ticked(), "T2");
}

// Sub-item works priced by norms: NT1 (top) > NT2 > {NT4 {N4}, NT5 {N5}}, NT1 > NT3 {N1, N2}.
// N1 also links a bill item I1, which is not its parent in this tree.
class NormPricedWorks : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDXModel &m = tree.model;
        // Type 2 makes the norm title the parent of a norm, in place of the bill item.
        tree.options(2);
        TDXTable items = testsupport::makeTable(m, dbnBusinessDB, ptnBQItem,
                                                with({"BQItemID:int", "PID>BQItem"}), CFBFX);
        TDXTable titles =
            testsupport::makeTable(m, dbnBusinessDB, ptnNormItemTitle,
                                   with({"NormItemTitleID:int", "PID>NormItemTitle"}), CFBFX);
        TDXTable norms = testsupport::makeTable(
            m, dbnBusinessDB, ptnNormItem,
            with({"NormItemID:int", "BQItemID>BQItem", "NormItemTitleID>NormItemTitle"}), CFBFX);
        // N1 is the only norm linked to this item. If the walk went up by the bill item, ticking
        // N1 would complete I1 at once and show in the result.
        I1 = testsupport::addRow(items);
        NT1 = testsupport::addRow(titles);
        NT2 = testsupport::addRow(titles, {{pfnPID, NT1.id()}});
        NT3 = testsupport::addRow(titles, {{pfnPID, NT1.id()}});
        NT4 = testsupport::addRow(titles, {{pfnPID, NT2.id()}});
        NT5 = testsupport::addRow(titles, {{pfnPID, NT2.id()}});
        N1 = testsupport::addRow(norms, {{pfnNormItemTitleID, NT3.id()}, {pfnBQItemID, I1.id()}});
        N2 = testsupport::addRow(norms, {{pfnNormItemTitleID, NT3.id()}});
        N4 = testsupport::addRow(norms, {{pfnNormItemTitleID, NT4.id()}});
        N5 = testsupport::addRow(norms, {{pfnNormItemTitleID, NT5.id()}});
    }

    QString ticked() const
    {
        return ::ticked({{"I1", I1},
                         {"NT1", NT1},
                         {"NT2", NT2},
                         {"NT3", NT3},
                         {"NT4", NT4},
                         {"NT5", NT5},
                         {"N1", N1},
                         {"N2", N2},
                         {"N4", N4},
                         {"N5", N5}});
    }

    Tree tree;
    TDXRecord I1, NT1, NT2, NT3, NT4, NT5, N1, N2, N4, N5;
};

TEST_F(NormPricedWorks, TickingANormTitlePushesDownThroughChildTitles)
{
    // NT2 has no norms of its own, so N4 and N5 can be reached only through the child titles NT4
    // and NT5.
    tree.set(NT2, true);
    EXPECT_EQ(ticked(), "NT2 NT4 NT5 N4 N5"); // NT1 is top-level
}

TEST_F(NormPricedWorks, NormParentIsItsNormTitle)
{
    tree.tick({N2});
    tree.set(N1, true);
    EXPECT_EQ(ticked(), "NT3 N1 N2"); // not I1, not the top-level NT1
}

TEST_F(NormPricedWorks, PullUpThroughTitlesAndUntickBack)
{
    // With NT5 and its norm ticked, N4 completes NT4 and then NT2. Unticking N5 afterwards clears
    // NT5 and NT2, while NT4 keeps its flag because its only norm is still ticked.
    tree.tick({NT5, N5});
    tree.set(N4, true);
    EXPECT_EQ(ticked(), "NT2 NT4 NT5 N4 N5");
    tree.set(N5, false);
    EXPECT_EQ(ticked(), "NT4 N4");
}

// Measures (own database, namespace CSXM): M1 (top) > M2 > MI1 {N1}, MI2 > MI3 {N2}.
class Measures : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDXModel &m = tree.model;
        // A norm-priced project: measures take the norm's parent by its measure item anyway.
        tree.options(2);
        // The tables lie outside the business database, but the option record stays there. The
        // hook has to look for a row's relatives in the row's own database and not in the one that
        // holds the options.
        const QString db = QStringLiteral("MeasureDB");
        TDXTable titles =
            testsupport::makeTable(m, db, ptnMeasureItemTitle,
                                   with({"MeasureItemTitleID:int", "PID>MeasureItemTitle"}), CCSXM);
        TDXTable items = testsupport::makeTable(
            m, db, ptnMeasureItem,
            with({"MeasureItemID:int", "PID>MeasureItem", "MeasureItemTitleID>MeasureItemTitle"}),
            CCSXM);
        // These norms have no norm title column, so the measure item is the only parent they can
        // name.
        TDXTable norms = testsupport::makeTable(
            m, db, ptnNormItem, with({"NormItemID:int", "MeasureItemID>MeasureItem"}), CCSXM);
        M1 = testsupport::addRow(titles);
        M2 = testsupport::addRow(titles, {{pfnPID, M1.id()}});
        MI1 = testsupport::addRow(items, {{pfnMeasureItemTitleID, M2.id()}});
        MI2 = testsupport::addRow(items, {{pfnMeasureItemTitleID, M2.id()}});
        // Like the sub-items in the bill tree, this one names both its parent item and the title,
        // and the parent item has to come first on the way up.
        MI3 = testsupport::addRow(items, {{pfnPID, MI2.id()}, {pfnMeasureItemTitleID, M2.id()}});
        N1 = testsupport::addRow(norms, {{pfnMeasureItemID, MI1.id()}});
        N2 = testsupport::addRow(norms, {{pfnMeasureItemID, MI3.id()}});
    }

    QString ticked() const
    {
        return ::ticked({{"M1", M1},
                         {"M2", M2},
                         {"MI1", MI1},
                         {"MI2", MI2},
                         {"MI3", MI3},
                         {"N1", N1},
                         {"N2", N2}});
    }

    Tree tree;
    TDXRecord M1, M2, MI1, MI2, MI3, N1, N2;
};

TEST_F(Measures, TickingATitlePushesDown)
{
    // MI3 and N2 are reached through MI2, so the walk has to follow parent links between measure
    // items as well as the links to the title.
    tree.set(M2, true);
    EXPECT_EQ(ticked(), "M2 MI1 MI2 MI3 N1 N2");
}

TEST_F(Measures, PullUpThroughParentItemAndTitle)
{
    // N2 completes MI3, and MI3 is the only sub-item of MI2, so both are ticked in one call.
    tree.set(N2, true);
    EXPECT_EQ(ticked(), "MI2 MI3 N2"); // M2 waits for MI1
    tree.set(N1, true);
    EXPECT_EQ(ticked(), "M2 MI1 MI2 MI3 N1 N2"); // M1 is top-level
}

TEST_F(Measures, UntickingUnticksAncestorsBelowTheTop)
{
    // From a fully ticked tree N2 clears MI3, MI2 and M2. M1 is top-level and keeps its flag, and
    // the branch of MI1 and N1 is not touched.
    tree.tick({M1, M2, MI1, MI2, MI3, N1, N2});
    tree.set(N2, false);
    EXPECT_EQ(ticked(), "M1 MI1 N1");
}

// One PID chain of a million titles over one item and one norm: both walks keep their own
// stack, so the depth of the file's tree does not reach the program's.
TEST(DeepTree, MillionLevelChainTicksDownAndUnticksUp)
{
    // Large enough that a walk calling itself once per level would normally run out of stack.
    constexpr int kLevels = 1000000;
    Tree tree;
    TDXModel &m = tree.model;
    tree.options(1);
    TDXTable titles = testsupport::makeTable(m, dbnBusinessDB, ptnBQItemTitle,
                                             with({"BQItemTitleID:int", "PID>BQItemTitle"}), CFBFX);
    TDXTable items = testsupport::makeTable(
        m, dbnBusinessDB, ptnBQItem, with({"BQItemID:int", "BQItemTitleID>BQItemTitle"}), CFBFX);
    TDXTable norms = testsupport::makeTable(m, dbnBusinessDB, ptnNormItem,
                                            with({"NormItemID:int", "BQItemID>BQItem"}), CFBFX);
    TDXRecord top = titles.newRecord();
    titles.append(top);
    TDXRecord bottom = top;
    // Starts at 1 because the top title already exists, which makes 1,000,000 titles in all. Each
    // one hangs under the one before, and the last becomes the title of the item.
    for (int level = 1; level < kLevels; ++level) {
        TDXRecord title = titles.newRecord();
        title.setAsInteger(pfnPID, bottom.id());
        titles.append(title);
        bottom = title;
    }
    const TDXRecord item = testsupport::addRow(items, {{pfnBQItemTitleID, bottom.id()}});
    const TDXRecord norm = testsupport::addRow(norms, {{pfnBQItemID, item.id()}});

    // The walk down has to pass all the titles before it reaches the item and then the norm.
    tree.set(top, true);
    int tickedTitles = 0;
    for (int i = 0; i < titles.recordCount(); ++i)
        tickedTitles += titles.records(i).asBoolean(pfnIsDJSG) ? 1 : 0;
    EXPECT_EQ(tickedTitles, kLevels);
    EXPECT_TRUE(item.asBoolean(pfnIsDJSG));
    EXPECT_TRUE(norm.asBoolean(pfnIsDJSG));

    // The way back starts at the other end: the norm clears the item, then 999,999 titles one
    // after another, and stops below the top one.
    tree.set(norm, false);
    tickedTitles = 0;
    for (int i = 0; i < titles.recordCount(); ++i)
        tickedTitles += titles.records(i).asBoolean(pfnIsDJSG) ? 1 : 0;
    EXPECT_EQ(tickedTitles, 1); // only the top-level title keeps its flag
    // The count alone does not say which title kept its flag, so the top one is checked by itself.
    EXPECT_TRUE(top.asBoolean(pfnIsDJSG));
    EXPECT_FALSE(item.asBoolean(pfnIsDJSG));
}

} // namespace
