/*
 * Exercises the step that brings a project's fee table in line with a pricing template, an audit
 * template and the project tree. Small builders make these models in memory, and the first tests
 * hand them straight to syncRows, which sees to the rows first and then to the total. The stop
 * tests check what is left alone when an input is missing. The InstallTree tests write the
 * templates to a temporary installation and call afterBidUpdate, which finds and loads them
 * itself.
 */
#include "upgrade/after_bid_update.h"

#include "host/app/upgrade_service.h"
#include "host/engine/project_file.h"
#include "host/engine/tdx_utils.h"
#include "host/framework/host_services.h"
#include "host/framework/names.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kBasis = QStringLiteral("AuditBasis");
const QString kMethod = QStringLiteral("AuditMethod");
const QString kRemark = QStringLiteral("Remark");
const QString kNo = QStringLiteral("No");
const QString kExtra = QStringLiteral("Extra");

// The key is marked as a system field, which an inserted row must not take from the template. The
// pricing template has these fields and no audit fields.
const QStringList feeFields = {
    "BidDLFID:int!0",         "No",    pfnDescription, pfnRowKind + ":int", pfnAmount + ":float",
    pfn_SS_Amount + ":float", "Remark"};

// Filled by position: {"合计", 600, 6, 2} is a row with amount 600, submitted amount 6 and kind 2,
// the kind the tests look up as the total row. {"A", 100, 1} leaves the kind at 0.
struct Fee {
    QString description;
    double amount = 0;
    double ssAmount = 0;
    int rowKind = 0;
};

// Fee rows numbered 1, 2, ... or all numbered "9", with the given remark.
void addFees(TDXTable t, const QList<Fee> &rows, bool numbered, const QString &remark)
{
    // Templates count up and projects hold "9" throughout, so in the standard case a number shows
    // which side it came from.
    int no = 1;
    for (const Fee &f : rows)
        testsupport::addRow(t, {{kNo, numbered ? QString::number(no++) : QStringLiteral("9")},
                                {pfnDescription, f.description},
                                {pfnRowKind, f.rowKind},
                                {pfnAmount, f.amount},
                                {pfn_SS_Amount, f.ssAmount},
                                {kRemark, remark}});
}

// Pricing template: the fee table in database 0.
TDXModel pricingTemplate(const QList<Fee> &rows)
{
    TDXModel model = TDXModel::create();
    addFees(testsupport::makeTable(model, dbnBusinessDB, ptnBidDLF, feeFields), rows, true,
            QStringLiteral("模板"));
    return model;
}

struct Audit {
    QString description;
    QString basis;
    int method = 0;
};

TDXModel auditTemplate(const QList<Audit> &rows)
{
    TDXModel model = TDXModel::create();
    TDXTable t = testsupport::makeTable(model, dbnBusinessDB, ptnBidDLF,
                                        feeFields + QStringList{kBasis + "!2", kMethod + ":int!2"});
    // The amount of 999 is a decoy: amounts belong to the pricing template, and 999 in a project
    // row would show that the audit row's was taken.
    for (const Audit &a : rows)
        testsupport::addRow(t, {{pfnDescription, a.description},
                                {kBasis, a.basis},
                                {kMethod, a.method},
                                {pfnAmount, 999.0}});
    return model;
}

// The construction project: the fee table (with audit fields and a field of its own).
TDXModel feeProject(const QList<Fee> &rows)
{
    TDXModel model = TDXModel::create();
    TDXTable t =
        testsupport::makeTable(model, dbnBusinessDB, ptnBidDLF,
                               feeFields + QStringList{kBasis + "!2", kMethod + ":int!2", kExtra});
    addFees(t, rows, false, QStringLiteral("项目"));
    return model;
}

// The construction-project tree with its independent-fee node.
TDXModel tree(double amount, double ssAmount)
{
    TDXModel model = TDXModel::create();
    TDXTable n = testsupport::makeTable(
        model, dbnBusinessDB, ptnBidNode,
        {pfnNodeName, pfnAmount + ":float", c_sSHPrefix + pfnAmount + ":float"});
    // An ordinary node stands first, so the independent-fee node has to be found by name. It is
    // record 1, which a stop test renames.
    testsupport::addRow(n, {{pfnNodeName, QStringLiteral("建筑工程")}, {pfnAmount, 1.0}});
    testsupport::addRow(n, {{pfnNodeName, c_sNodeNameXMDLF},
                            {pfnAmount, amount},
                            {c_sSHPrefix + pfnAmount, ssAmount}});
    return model;
}

// The answer is a handle: the row tests set expressions through it on a const pricing model, and
// the step sees them.
TDXTable fees(const TDXModel &model)
{
    return model.findTable(dbnBusinessDB, ptnBidDLF);
}

QStringList descriptions(const TDXTable &t)
{
    QStringList out;
    for (int i = 0; i < t.recordCount(); ++i)
        out << t.records(i).asString(pfnDescription);
    return out;
}

// Comparing the serialised form catches changes beyond the rows and fields that a test names.
QByteArray bytes(const TDXModel &model)
{
    return host::ProjectFiles::serialize(model);
}

// The standard case: template A B C total, audit A B total, project A C total (B missing).
const QList<Fee> templateRows = {{"A", 100, 1}, {"B", 200, 2}, {"C", 300, 3}, {"合计", 600, 6, 2}};
const QList<Audit> auditRows = {{"A", "依据A", 1}, {"B", "依据B", 2}, {"合计", "合计依据", 3}};
// Each amount differs from the template's, so a test can tell which side it came from. B is
// missing between A and C, which makes index 1 the place to insert it.
const QList<Fee> projectRows = {{"A", 90, 95}, {"C", 280, 285}, {"合计", 370, 380, 2}};

struct Sync {
    // Declared before the step that gets its address, so it is built first and destroyed last.
    host::UpdateContext context;
    AXM4HeiLongJiangAfterBidUpdatePlugin step{&context};
};

TEST(AfterBidUpdateRows, ExistingDescriptionGetsOnlyTheAmountAndTheAuditFields)
{
    TDXModel project = feeProject(projectRows);
    const TDXModel pricing = pricingTemplate(templateRows);
    fees(pricing).records(0).setExpression(pfnAmount, QStringLiteral("FBFXHJ"));
    Sync s;
    // The tree's 600 and 380 equal what the total row holds once the rows are done (600 from the
    // template, 380 its own), so no difference is passed on to C and only the row step shows.
    s.step.syncRows(project, tree(600, 380), pricing, auditTemplate(auditRows));

    const TDXRecord a = fees(project).locate(pfnDescription, "A");
    EXPECT_DOUBLE_EQ(a.asFloat(pfnAmount), 100);
    EXPECT_EQ(a.expression(pfnAmount), QString());  // the amount's value only
    EXPECT_DOUBLE_EQ(a.asFloat(pfn_SS_Amount), 95); // the template's submitted amount is not taken
    EXPECT_EQ(a.asString(kNo), "9");
    EXPECT_EQ(a.asString(kRemark), "项目");
    EXPECT_EQ(a.asString(kBasis), "依据A");
    EXPECT_EQ(a.asInteger(kMethod), 1);

    // No audit row for C: its audit fields stay as they were.
    const TDXRecord c = fees(project).locate(pfnDescription, "C");
    EXPECT_DOUBLE_EQ(c.asFloat(pfnAmount), 300);
    EXPECT_TRUE(c.isNull(kBasis));
    EXPECT_EQ(c.asString(kRemark), "项目");
}

TEST(AfterBidUpdateRows, MissingRowIsInsertedAtTheTemplatePositionWithTheTemplateValues)
{
    TDXModel project = feeProject(projectRows);
    const TDXModel pricing = pricingTemplate(templateRows);
    // Template row B gets expressions on two fields and none on its number, so the checks below
    // cover both a copied expression and an absent one.
    TDXRecord source = fees(pricing).records(1);
    source.setExpression(pfnAmount, QStringLiteral("FBFXHJ*0.02"));
    source.setExpression(kRemark, QStringLiteral("'模板'"));
    Sync s;
    s.step.syncRows(project, tree(600, 380), pricing, auditTemplate(auditRows));

    EXPECT_EQ(descriptions(fees(project)), QStringList({"A", "B", "C", "合计"}));
    const TDXRecord b = fees(project).records(1);
    EXPECT_DOUBLE_EQ(b.asFloat(pfnAmount), 200);
    // The template's expressions come with its values.
    EXPECT_EQ(b.expression(pfnAmount), QStringLiteral("FBFXHJ*0.02"));
    EXPECT_EQ(b.expression(kRemark), QStringLiteral("'模板'"));
    EXPECT_EQ(b.expression(kNo), QString());
    EXPECT_DOUBLE_EQ(b.asFloat(pfn_SS_Amount), 2);
    EXPECT_EQ(b.asString(kNo), "2");
    EXPECT_EQ(b.asString(kRemark), "模板");
    EXPECT_EQ(b.asInteger(pfnRowKind), 0);
    EXPECT_TRUE(b.isNull(kExtra)); // a field the template lacks
    EXPECT_EQ(b.asString(kBasis), "依据B");
    EXPECT_EQ(b.asInteger(kMethod), 2);
    // The key is the project's own, not the template row's.
    EXPECT_EQ(b.asInteger("BidDLFID"), b.id());
    EXPECT_NE(b.id(), source.id());
    EXPECT_EQ(fees(project).findByID(b.id()), b);
}

// System fields anywhere in the schema stay the project's own; every data field around them
// is copied from the template row.
TEST(AfterBidUpdateRows, MissingRowCopiesEveryDataFieldWhereverTheSystemFieldsStand)
{
    // Two data fields stand before the key and the GUID and two after, so copying a single
    // unbroken run of columns would fail here.
    const QStringList fields = {
        pfnDescription, pfnAmount + ":float", "BidDLFID:int!0", "GUID!0", kNo, kRemark};
    TDXModel pricing = TDXModel::create();
    testsupport::addRow(
        testsupport::makeTable(pricing, dbnBusinessDB, ptnBidDLF, fields),
        {{pfnDescription, "B"}, {pfnAmount, 200.0}, {"GUID", "T"}, {kNo, "2"}, {kRemark, "模板"}});
    // The audit table has no rows but must exist: without it the whole step stops, as the stop
    // tests show.
    TDXModel audit = TDXModel::create();
    testsupport::makeTable(audit, dbnBusinessDB, ptnBidDLF, fields);
    TDXModel project = TDXModel::create();
    testsupport::makeTable(project, dbnBusinessDB, ptnBidDLF, fields);

    Sync s;
    s.step.syncRows(project, TDXModel(), pricing, audit);
    ASSERT_EQ(fees(project).recordCount(), 1);
    const TDXRecord b = fees(project).records(0);
    EXPECT_EQ(b.asString(pfnDescription), "B");
    EXPECT_DOUBLE_EQ(b.asFloat(pfnAmount), 200);
    EXPECT_EQ(b.asString(kNo), "2");
    EXPECT_EQ(b.asString(kRemark), "模板");
    EXPECT_TRUE(b.isNull("GUID"));
    EXPECT_EQ(b.asInteger("BidDLFID"), b.id());
}

TEST(AfterBidUpdateRows, TemplateRowsBeyondTheProjectEndAreAppendedInOrder)
{
    // The project starts with only its total row. A, B and C go in at the template's indexes 0, 1
    // and 2, which moves that row to 3; the null tree keeps the total step out.
    TDXModel project = feeProject({{"合计", 0, 0, 2}});
    Sync s;
    s.step.syncRows(project, TDXModel(), pricingTemplate(templateRows), auditTemplate({}));
    EXPECT_EQ(descriptions(fees(project)), QStringList({"A", "B", "C", "合计"}));
}

TEST(AfterBidUpdateRows, ASecondRunChangesNothing)
{
    TDXModel project = feeProject(projectRows);
    const TDXModel nodes = tree(650, 400);
    const TDXModel pricing = pricingTemplate(templateRows);
    const TDXModel audit = auditTemplate(auditRows);
    Sync s;
    // The first run ends with the total at 650 and C at 300 + 50 = 350. The second sets them back
    // to the template's 600 and 300, and the tree lifts them again by the same 50. Submitted
    // amounts are not reset: the total already holds 400, so C keeps its 305 and does not gain
    // another 20.
    s.step.syncRows(project, nodes, pricing, audit);
    const QByteArray once = bytes(project);
    s.step.syncRows(project, nodes, pricing, audit);
    EXPECT_EQ(bytes(project), once);
}

// ---- Total synchronisation ---------------------------------------------------------------

struct TotalCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    bool totalFirst;
    double nodeAmount, nodeSS;
    double totalAmount, totalSS;
    // expected afterwards
    double newTotal, newTotalSS, precedingAmount, precedingSS;
};

void PrintTo(const TotalCase &c, std::ostream *os)
{
    *os << c.name;
}

class AfterBidUpdateTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(AfterBidUpdateTotal, TotalFollowsTheTreeAndThePrecedingRowAbsorbsTheChange)
{
    const TotalCase &c = GetParam();
    // The template names only row A, so the row step leaves the total row alone.
    QList<Fee> rows = {{"A", 10, 20}, {"合计", c.totalAmount, c.totalSS, 2}, {"备注", 1, 2}};
    // Puts the total before A, so no row precedes it and A must keep its amounts.
    if (c.totalFirst)
        rows.move(1, 0);
    TDXModel project = feeProject(rows);
    Sync s;
    // A's template amount equals the project's 10, and its submitted 20 is not replaced by the
    // template's 0, so a change in A comes from the total step alone.
    s.step.syncRows(project, tree(c.nodeAmount, c.nodeSS), pricingTemplate({{"A", 10, 0}}),
                    auditTemplate({}));

    const TDXTable t = fees(project);
    const TDXRecord total = t.locate(pfnRowKind, 2);
    // Exact comparison, since the tolerance cases differ by as little as 1e-13 and must show
    // whether the old value was left or the new one written.
    EXPECT_EQ(total.asFloat(pfnAmount), c.newTotal);
    EXPECT_EQ(total.asFloat(pfn_SS_Amount), c.newTotalSS);
    const TDXRecord a = t.locate(pfnDescription, "A");
    EXPECT_EQ(a.asFloat(pfnAmount), c.precedingAmount);
    EXPECT_EQ(a.asFloat(pfn_SS_Amount), c.precedingSS);
    const TDXRecord tail = t.locate(pfnDescription, "备注");
    EXPECT_EQ(tail.asFloat(pfnAmount), 1);
    EXPECT_EQ(tail.asFloat(pfn_SS_Amount), 2);
}

// In approved_differs the tree says 15 and the total holds 10, so the total becomes 15 and A takes
// the 5, going from 10 to 15. In both_differ the two amounts move separately: A falls by 3 to 7,
// and its submitted amount rises by 10 to 30. A gap of 1e-13 changes nothing, while 4e-12 counts;
// its expected value is written as a sum so that it rounds as the calculation does.
INSTANTIATE_TEST_SUITE_P(
    Cases, AfterBidUpdateTotal,
    ::testing::Values(TotalCase{"equal", false, 10, 20, 10, 20, 10, 20, 10, 20},
                      TotalCase{"within_tolerance", false, 1.0 + 1e-13, 20, 1.0, 20 - 1e-13, 1.0,
                                20 - 1e-13, 10, 20},
                      TotalCase{"just_beyond_tolerance", false, 1.0 + 4e-12, 20, 1.0, 20,
                                1.0 + 4e-12, 20, 10 + (1.0 + 4e-12 - 1.0), 20},
                      TotalCase{"approved_differs", false, 15, 20, 10, 20, 15, 20, 15, 20},
                      TotalCase{"submitted_differs", false, 10, 17, 10, 20, 10, 17, 10, 17},
                      TotalCase{"both_differ", false, 7, 30, 10, 20, 7, 30, 7, 30},
                      TotalCase{"total_first_row", true, 15, 25, 10, 20, 15, 25, 10, 20}),
    [](const ::testing::TestParamInfo<TotalCase> &info) { return info.param.name; });

// ---- Early stops ---------------------------------------------------------------------------

TEST(AfterBidUpdateStops, MissingTablesOrModelsStopTheWholeStep)
{
    TDXModel noTable = TDXModel::create();
    noTable.addDatabase(dbnBusinessDB);
    const struct {
        const char *name;
        TDXModel pricing;
        TDXModel audit;
        bool projectHasTable;
    } cases[] = {
        {"no pricing template", TDXModel(), auditTemplate(auditRows), true},
        {"no audit template", pricingTemplate(templateRows), TDXModel(), true},
        {"pricing template without the table", noTable, auditTemplate(auditRows), true},
        {"audit template without the table", pricingTemplate(templateRows), noTable, true},
        {"project without the table", pricingTemplate(templateRows), auditTemplate(auditRows),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The tree model serves as a project without a fee table. In the other cases the node's
        // 999 differs from the total's 370, so a total step that still ran would change the bytes.
        TDXModel project = c.projectHasTable ? feeProject(projectRows) : tree(1, 1);
        const TDXModel nodes = c.projectHasTable ? tree(999, 999) : project;
        const QByteArray before = bytes(project);
        Sync s;
        s.step.syncRows(project, nodes, c.pricing, c.audit);
        EXPECT_EQ(bytes(project), before); // neither rows nor total
    }
}

TEST(AfterBidUpdateStops, WithoutTreeModelNodeOrTotalRowOnlyTheRowsAreSynchronised)
{
    TDXModel noNode = tree(999, 999);
    noNode.findTable(dbnBusinessDB, ptnBidNode).records(1).setAsString(pfnNodeName, "其他");
    const struct {
        const char *name;
        TDXModel nodes;
        QList<Fee> project;
    } cases[] = {
        {"no tree model", TDXModel(), projectRows},
        {"no independent-fee node", noNode, projectRows},
        {"no total row", tree(999, 999), {{"A", 90, 95}, {"合计", 370, 380, 0}}},
    };
    // In the last case 合计 has kind 0. It still matches the template by description and gets 600,
    // but its kind is left alone, so it does not become the total row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDXModel project = feeProject(c.project);
        Sync s;
        s.step.syncRows(project, c.nodes, pricingTemplate(templateRows), auditTemplate(auditRows));
        const TDXTable t = fees(project);
        EXPECT_EQ(descriptions(t).mid(0, 2), QStringList({"A", "B"}));
        const TDXRecord total = t.locate(pfnDescription, "合计");
        EXPECT_DOUBLE_EQ(total.asFloat(pfnAmount), 600); // the template's, not the tree's
        EXPECT_DOUBLE_EQ(total.asFloat(pfn_SS_Amount), 380);
    }
}

// ---- Through afterBidUpdate: the installation tree -------------------------------------------

class InstallTree : public ::testing::Test {
protected:
    // Made anew for each test and removed with it. The folder axm stands beside nrt because the
    // step looks for pricing templates in ../nrt from its base.
    QTemporaryDir dir;
    QString base() const { return dir.path() + QStringLiteral("/axm/"); }
    QString pricingPath(const QString &folder) const
    {
        return dir.path() + QStringLiteral("/nrt/") + folder + QStringLiteral("/Bid.TDX");
    }
    QString auditPath() const { return base() + c_sAuditTemplatePath; }

    // A failed ASSERT here leaves only this helper; the calling test goes on, with the failure
    // recorded.
    void write(const QString &path, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void writeModel(const QString &path, const TDXModel &model)
    {
        write(path, host::ProjectFiles::serialize(model));
    }
};

TEST_F(InstallTree, TheFirstPricingFolderHoldingATemplateIsTaken)
{
    // The pricing paths go through base() and "..", which a POSIX file system resolves only while
    // base() exists, and nothing else in this test creates it.
    ASSERT_TRUE(QDir().mkpath(base()));
    const struct {
        QStringList present;
        QString expected;
    } cases[] = {
        {{}, QString()},
        {{"vepc"}, "vepc"},
        {{"vepb", "vepc"}, "vepb"},
        {{"vepa", "vepc"}, "vepa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present.join(",").toStdString());
        // The cases share one folder tree, so templates left by the case before are removed first.
        // Removing a missing file just answers false, which is ignored.
        for (const QString &folder : c_slPricingTemplateFolders)
            QFile::remove(pricingPath(folder));
        for (const QString &folder : c.present)
            writeModel(pricingPath(folder), pricingTemplate(templateRows));
        const QString chosen = AXM4HeiLongJiangAfterBidUpdatePlugin::pricingTemplatePath(base());
        EXPECT_EQ(chosen.isEmpty() ? QString() : QFileInfo(chosen).dir().dirName(), c.expected);
    }
}

TEST_F(InstallTree, OnlyTheThirdFolderHoldsTheTemplateAndItIsUsed)
{
    writeModel(pricingPath("vepc"), pricingTemplate(templateRows));
    writeModel(auditPath(), auditTemplate(auditRows));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/nrt/vepa")); // an empty folder is no template
    TDXModel project = feeProject(projectRows);
    const TDXModel nodes = tree(650, 400);
    host::AppEnvironment env(base());
    Sync s;
    // The log is compared as a whole below, so entries from earlier calls have to go.
    host::callLog().clear();
    s.step.afterBidUpdate(&env, project, QVariant(), nodes);

    // Each template is loaded with its own flags.
    EXPECT_EQ(host::callLog().join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("loadTDXModel:%1:0010\nloadTDXModel:%2:0100")
                  .arg(base() + QStringLiteral("../nrt/vepc/Bid.TDX"), auditPath())
                  .toStdString());
    const TDXTable t = fees(project);
    EXPECT_EQ(descriptions(t), QStringList({"A", "B", "C", "合计"}));
    EXPECT_EQ(t.records(1).asString(kBasis), "依据B");
    // The tree's 650 is 50 above the template's total of 600, and its 400 is 20 above the
    // project's own 380. C, the row before the total, takes both differences.
    EXPECT_DOUBLE_EQ(t.records(3).asFloat(pfnAmount), 650);
    EXPECT_DOUBLE_EQ(t.records(2).asFloat(pfnAmount), 300 + 50);
    EXPECT_DOUBLE_EQ(t.records(3).asFloat(pfn_SS_Amount), 400);
    EXPECT_DOUBLE_EQ(t.records(2).asFloat(pfn_SS_Amount), 285 + 20);
}

TEST_F(InstallTree, AnUpdateKindOtherThanOneLoadsNothing)
{
    // Broken templates: loading either reports it.
    write(pricingPath("vepa"), "{ not a project");
    write(auditPath(), "{ not a project");
    QStringList reports;
    // The sink writes into a local list by reference, so the previous one must be put back before
    // the test returns.
    const auto previous =
        host::Diagnostics::setSink([&reports](const QString &text) { reports << text; });
    host::AppEnvironment env(base());
    for (int kind : {0, 2, -1}) {
        TDXModel project = feeProject(projectRows);
        const QByteArray before = bytes(project);
        Sync s;
        s.context.updateKind = kind;
        s.step.afterBidUpdate(&env, project, QVariant(), tree(999, 999));
        EXPECT_EQ(bytes(project), before);
    }
    // With two broken templates in place, no report means that neither was loaded; unchanged bytes
    // alone would not show that.
    EXPECT_TRUE(reports.isEmpty()) << reports.join("\n").toStdString();

    TDXModel project = feeProject(projectRows);
    const QByteArray before = bytes(project);
    Sync s; // update kind 1: the templates are loaded, and being broken stop the step
    s.step.afterBidUpdate(&env, project, QVariant(), tree(999, 999));
    host::Diagnostics::setSink(previous);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(bytes(project), before);
}

TEST_F(InstallTree, TheLastRunsModelsAndEnvironmentStayUntilTheNextRun)
{
    Sync s;
    EXPECT_TRUE(s.step.firstModel().isNull());
    EXPECT_TRUE(s.step.secondModel().isNull());
    EXPECT_EQ(s.step.environment(), nullptr);

    host::AppEnvironment env(base());
    s.context.updateKind = 0; // kept even when the step stops at once
    {
        TDXModel project = feeProject(projectRows);
        s.step.afterBidUpdate(&env, project, QVariant(), tree(1, 1));
    }
    // The caller's handles are gone; the step's keep both models alive.
    EXPECT_EQ(s.step.environment(), &env);
    EXPECT_EQ(descriptions(fees(s.step.firstModel())), QStringList({"A", "C", "合计"}));
    EXPECT_FALSE(s.step.secondModel().findTable(dbnBusinessDB, ptnBidNode).isNull());

    // An empty fee table, a null tree and a null environment: the new run replaces all three kept
    // members, even with nulls.
    const TDXModel next = feeProject({});
    s.step.afterBidUpdate(nullptr, next, QVariant(), TDXModel());
    EXPECT_EQ(s.step.firstModel(), next);
    EXPECT_TRUE(s.step.secondModel().isNull());
    EXPECT_EQ(s.step.environment(), nullptr);
}

TEST_F(InstallTree, WithoutEnvironmentOrContextNothingHappens)
{
    // Both templates are in place and the tree differs from the total, so only the missing
    // environment or context can hold the step back.
    writeModel(pricingPath("vepa"), pricingTemplate(templateRows));
    writeModel(auditPath(), auditTemplate(auditRows));
    TDXModel project = feeProject(projectRows);
    const QByteArray before = bytes(project);
    Sync s;
    s.step.afterBidUpdate(nullptr, project, QVariant(), tree(999, 999));
    AXM4HeiLongJiangAfterBidUpdatePlugin noContext(nullptr);
    host::AppEnvironment env(base());
    noContext.afterBidUpdate(&env, project, QVariant(), tree(999, 999));
    EXPECT_EQ(bytes(project), before);
    s.step.afterBidUpdate(&env, TDXModel(), QVariant(), TDXModel()); // null models are safe
}

} // namespace
