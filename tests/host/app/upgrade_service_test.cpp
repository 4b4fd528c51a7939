/*
 * Tests the upgrade of project files from the plugin protocol up to whole files. A service gets
 * its region plugin from a facade, the plugin adds steps to the service's lists, and the tables in
 * a model decide which list runs. The first tests use recording plugins and steps to check calls,
 * arguments and order. The later ones run the real update plugin on files in a temporary folder
 * and compare the reported changes with a diff of the models before and after.
 */
#include "host/app/upgrade_service.h"

#include "upgrade/update_plugin.h"

#include "host/engine/project_file.h"
#include "host/framework/names.h"
#include "tests/support/model_builder.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// What the plug-in's facade does for an update service.
class UpdateFacade : public IKMVServicePluginFacade {
public:
    IKMVRegionServicePlugin *createServicePlugin(IKMVService *service,
                                                 IKMVServicePlugin *plugin) override
    {
        // A facade can be asked about any kind of service, and null is its answer for one it has
        // no plugin for.
        if (!dynamic_cast<INRTUpdateService *>(service))
            return nullptr;
        return new AXMHeiLongJiangUpdatePlugin(plugin, service);
    }
};

// ---- The service facade protocol ---------------------------------------------------------

struct RecordingPlugin : IKMVRegionServicePlugin {
    // Belongs to the facade, which must still exist when the destructor adds its "delete".
    QStringList *log;
    explicit RecordingPlugin(QStringList *l) : log(l) {}
    ~RecordingPlugin() override { *log << "delete"; }
    IKMVBizServicePluginFacade *getBizServicePluginFacade() override { return nullptr; }
    void doRegister() override { *log << "doRegister"; }
    void unRegister() override { *log << "unRegister"; }
};

struct RecordingFacade : IKMVServicePluginFacade {
    QStringList log;
    IKMVService *service = nullptr;
    IKMVServicePlugin *plugin = nullptr;
    IKMVRegionServicePlugin *createServicePlugin(IKMVService *s, IKMVServicePlugin *p) override
    {
        log << "create";
        // Keeps what the host passed in, so that the test can compare it with the service's own
        // object.
        service = s;
        plugin = p;
        return new RecordingPlugin(&log);
    }
};

TEST(UpgradeService, GetsTheRegionPluginThroughTheFacadeAndReleasesItInOrder)
{
    // Stands outside the inner block so that its log can be read after the service is destroyed;
    // the release happens in that destructor.
    RecordingFacade facade;
    {
        host::UpgradeService service(&facade);
        EXPECT_TRUE(service.hasRegionPlugin());
        EXPECT_EQ(facade.log, QStringList({"create", "doRegister"}));
        EXPECT_EQ(dynamic_cast<INRTUpdateService *>(facade.service), &service.service());
        EXPECT_NE(facade.plugin, nullptr);
    }
    // unRegister has to come before the delete, since a plugin takes its steps off the service's
    // lists there.
    EXPECT_EQ(facade.log, QStringList({"create", "doRegister", "unRegister", "delete"}));
}

TEST(UpgradeService, WithoutRegionPluginTheStepsAreEmpty)
{
    struct NullFacade : IKMVServicePluginFacade {
        IKMVRegionServicePlugin *createServicePlugin(IKMVService *, IKMVServicePlugin *) override
        {
            return nullptr;
        }
    } nullFacade;
    // The casts give both entries one pointer type, which the braced list needs. No facade and a
    // facade that returns null must lead to the same state.
    for (IKMVServicePluginFacade *facade : {static_cast<IKMVServicePluginFacade *>(nullptr),
                                            static_cast<IKMVServicePluginFacade *>(&nullFacade)}) {
        host::UpgradeService service(facade);
        EXPECT_FALSE(service.hasRegionPlugin());
        EXPECT_TRUE(service.service().afterUpdateList.isEmpty());
    }
}

TEST(UpgradeService, TheRegionPluginRegistersOneStepPerList)
{
    UpdateFacade facade;
    host::UpgradeService service(&facade);
    EXPECT_EQ(service.service().afterUpdateList.size(), 1);
    EXPECT_EQ(service.service().afterBidUpdateList.size(), 1);
}

// ---- Running the steps ---------------------------------------------------------------------

struct Call {
    // One record for both kinds of step. Unit steps fill kind and leave basePath and extra empty;
    // bid steps fill those two and leave kind at 0.
    QString who;
    TDXModel first, second;
    int kind = 0;
    int updateKind = 0;
    QString basePath;
    QVariant extra;
};

struct UnitStep : INRTAfterUpdatePlugin {
    QString name;
    QList<Call> *calls;
    INRTUpdateContext *context;
    // Copies the integer into the record before overwriting it. The update kind is read from the
    // context during the call, so it shows what the host had set by then.
    void afterUpdate(TDXModel first, TDXModel second, int *kind) override
    {
        *calls << Call{name, first, second, *kind, context->getUpdateKind(), {}, {}};
        *kind = -1; // a step may change the integer; the next one still gets the host's
    }
};

struct BidStep : INRTAfterBidUpdatePlugin {
    QString name;
    QList<Call> *calls;
    INRTUpdateContext *context;
    // The environment may be null, in which case the recorded base path stays empty.
    void afterBidUpdate(INRTAppEnvironment *env, TDXModel first, const QVariant &extra,
                        TDXModel second) override
    {
        *calls << Call{
            name, first, second, 0, context->getUpdateKind(), env ? env->getBasePath() : QString(),
            extra};
    }
};

// A model with a single table, because the table's name alone is enough to decide the project
// kind.
TDXModel modelWith(const QString &table)
{
    TDXModel model = TDXModel::create();
    testsupport::makeTable(model, dbnBusinessDB, table, {pfnDescription});
    return model;
}

TEST(UpgradeService, RunsTheStepsOfTheFileKindInListOrder)
{
    // Without a facade there is no region plugin, so the lists hold just the steps added below.
    host::UpgradeService service(nullptr);
    QList<Call> calls;
    INRTUpdateContext *context = service.service().getUpdateContext();
    UnitStep u1, u2;
    u1.name = "u1", u1.calls = &calls, u1.context = context;
    u2.name = "u2", u2.calls = &calls, u2.context = context;
    BidStep b1, b2;
    b1.name = "b1", b1.calls = &calls, b1.context = context;
    b2.name = "b2", b2.calls = &calls, b2.context = context;
    // u2 goes in before u1, so the expected order can come only from the list and not from names
    // or order of creation.
    service.service().afterUpdateList << &u2 << &u1;
    service.service().afterBidUpdateList << &b1 << &b2;

    host::UpgradeSettings settings;
    // A relative path on purpose: the bid steps must get it back as an absolute one.
    settings.installDir = QStringLiteral("inst/axm");
    settings.updateKind = 7;
    settings.kind = 5;

    const TDXModel unit = modelWith(ptnSummary);
    EXPECT_TRUE(service.runSteps(unit, settings, QStringLiteral("a.TDX")));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].who, "u2");
    EXPECT_EQ(calls[1].who, "u1");
    for (const Call &c : calls) {
        // A step has two model parameters, and the host passes the same model for both.
        EXPECT_EQ(c.first, unit);
        EXPECT_EQ(c.second, unit);
        // Holds for u1 too, although u2 ran before it and set its integer to -1.
        EXPECT_EQ(c.kind, 5);
        EXPECT_EQ(c.updateKind, 7);
    }

    calls.clear();
    const TDXModel bid = modelWith(ptnBidDLF);
    EXPECT_TRUE(service.runSteps(bid, settings, QStringLiteral("b.TDX")));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].who, "b1");
    EXPECT_EQ(calls[1].who, "b2");
    for (const Call &c : calls) {
        EXPECT_EQ(c.first, bid);
        EXPECT_EQ(c.second, bid);
        EXPECT_EQ(c.basePath, QDir::current().absoluteFilePath("inst/axm") + "/");
        // Bid steps get the file name given to runSteps as their extra argument, unchanged.
        EXPECT_EQ(c.extra.toString(), "b.TDX");
    }

    calls.clear();
    // A model of neither kind makes runSteps return false, and no step of either list is called.
    EXPECT_FALSE(service.runSteps(modelWith(QStringLiteral("Other")), settings));
    EXPECT_TRUE(calls.isEmpty());
}

TEST(UpgradeService, ProjectKindByTheTablesTheFileHolds)
{
    // The cases fix the precedence. BidDLF makes a construction project even beside Summary, and
    // so does BidNode with BidOption. BidOption alone decides nothing, and together with Option
    // the file is a unit project.
    const struct {
        QStringList tables;
        host::ProjectKind kind;
    } cases[] = {
        {{ptnBidDLF}, host::ProjectKind::ConstructionProject},
        {{ptnBidNode, ptnBidOption}, host::ProjectKind::ConstructionProject},
        {{ptnSummary, ptnBidDLF}, host::ProjectKind::ConstructionProject},
        {{ptnSummary}, host::ProjectKind::UnitProject},
        {{ptnOption, ptnBidOption}, host::ProjectKind::UnitProject},
        {{ptnBidOption}, host::ProjectKind::Unknown},
        {{}, host::ProjectKind::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tables.join(",").toStdString());
        TDXModel model = TDXModel::create();
        // Added by hand so that the case without tables still has its database; the null model
        // after the loop is the case that has none.
        model.addDatabase(dbnBusinessDB);
        for (const QString &t : c.tables)
            testsupport::makeTable(model, dbnBusinessDB, t, {pfnDescription});
        EXPECT_EQ(host::projectKindOf(model), c.kind);
    }
    EXPECT_EQ(host::projectKindOf(TDXModel()), host::ProjectKind::Unknown);
}

TEST(UpgradeService, EnvironmentBasePathIsAbsoluteWithATrailingSeparator)
{
    // The separator is added once: a path that already ends in one stays as it is, and "x/.." is
    // folded away.
    EXPECT_EQ(host::AppEnvironment("/opt/app/axm").getBasePath(), "/opt/app/axm/");
    EXPECT_EQ(host::AppEnvironment("/opt/app/axm/").getBasePath(), "/opt/app/axm/");
    EXPECT_EQ(host::AppEnvironment("/opt/app/x/../axm").getBasePath(), "/opt/app/axm/");
    EXPECT_EQ(host::AppEnvironment(QString()).getBasePath(), QString());
}

// ---- Files ---------------------------------------------------------------------------------

TDXModel unitProjectFile()
{
    TDXModel model = TDXModel::create();
    testsupport::addRow(testsupport::makeTable(model, dbnBusinessDB, ptnOption,
                                               {pfnEstiType + ":int", pfnBQEstiStyle + ":int"}),
                        {{pfnEstiType, 1}, {pfnBQEstiStyle, 4}});
    testsupport::addRow(
        testsupport::makeTable(model, dbnBusinessDB, ptnBidOption, {pfnBidClassificationID}));
    TDXTable summary = testsupport::makeTable(
        model, dbnBusinessDB, ptnSummary,
        {pfnCostCode, pfnDescription, pfnBaseAmount + ":float", pfnSummaryItemType + ":int"});
    testsupport::addRow(summary, {{pfnCostCode, "A"}, {pfnSummaryItemType, 1}});
    // addRow returns the new record, so the expression can be set on it at once; the other fields
    // are plain values.
    testsupport::addRow(summary, {{pfnCostCode, "ZJ"}, {pfnSummaryItemType, 2}})
        .setExpression(pfnBaseAmount, "A");
    return model;
}

class UpgradeFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UpdateFacade facade;
    // Declared after the facade, so it is destroyed first and lets go of its plugin while the
    // facade still exists.
    host::UpgradeService service{&facade};
    host::UpgradeSettings settings;
    QString path;

    void SetUp() override
    {
        // Each test gets a file of its own, since an upgrade without an output path rewrites the
        // source.
        path = dir.filePath("job.TDX");
        ASSERT_TRUE(host::ProjectFiles::save(unitProjectFile(), path));
    }
};

TEST_F(UpgradeFiles, SavesAChangedFileAndLeavesAnUpToDateOneAlone)
{
    const host::FileUpgrade first = service.upgradeFile(path, settings);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(first.saved);
    EXPECT_EQ(first.kind, host::ProjectKind::UnitProject);
    ASSERT_EQ(first.changes.size(), 2);
    // Row numbers in the change lines start at 1, so the new row stands right after A.
    EXPECT_TRUE(first.changes[0].startsWith("BusinessDB.Summary: insert row 2"))
        << first.changes[0].toStdString();
    // A line with ":=" reports a changed expression; a changed value is written with a colon
    // alone.
    EXPECT_TRUE(first.changes[1].contains("BaseAmount := \"A\" -> \"A + XMDLF\""))
        << first.changes[1].toStdString();
    const TDXModel saved = host::ProjectFiles::load(path);
    EXPECT_FALSE(saved.findTable(dbnBusinessDB, ptnSummary).locate(pfnCostCode, "XMDLF").isNull());

    // The second run starts from the upgraded file. It must find nothing to do and leave the bytes
    // as they are, so running the upgrade again does no harm.
    const QByteArray upgraded = testsupport::readAll(path);
    const host::FileUpgrade second = service.upgradeFile(path, settings);
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.saved);
    EXPECT_TRUE(second.changes.isEmpty());
    EXPECT_EQ(testsupport::readAll(path), upgraded);
}

TEST_F(UpgradeFiles, DryRunWritesNothing)
{
    const QByteArray before = testsupport::readAll(path);
    const host::FileUpgrade result =
        service.upgradeFile(path, settings, dir.filePath("out.TDX"), true);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.changes.size(), 2);
    EXPECT_EQ(testsupport::readAll(path), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("out.TDX")));
}

TEST_F(UpgradeFiles, AnOutputPathIsAlwaysWrittenAndTheSourceKept)
{
    settings.updateKind = 0; // nothing to change
    const QByteArray before = testsupport::readAll(path);
    const host::FileUpgrade result = service.upgradeFile(path, settings, dir.filePath("out.TDX"));
    EXPECT_TRUE(result.ok);
    // Differs from an upgrade in place, where a file without changes is not saved: a caller who
    // names an output path can count on the file being there.
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(result.changes.isEmpty());
    EXPECT_EQ(testsupport::readAll(path), before);
    EXPECT_FALSE(host::ProjectFiles::load(dir.filePath("out.TDX")).isNull());
}

TEST_F(UpgradeFiles, UnreadableUnknownOrUnwritableFilesAreReportedAndLeftAlone)
{
    const QString broken = dir.filePath("broken.TDX");
    ASSERT_TRUE(testsupport::writeAll(broken, testsupport::truncatedProjectFile()));
    const QString other = dir.filePath("other.TDX");
    TDXModel unknown = TDXModel::create();
    testsupport::makeTable(unknown, dbnBusinessDB, QStringLiteral("Other"), {pfnDescription});
    ASSERT_TRUE(host::ProjectFiles::save(unknown, other));

    // Three ways to fail: a file cut short, a readable one of unknown kind, and one that does not
    // exist. For the last, the comparison of contents holds if reading gives the same result
    // before and after.
    for (const QString &p : {broken, other, dir.filePath("missing.TDX")}) {
        SCOPED_TRACE(p.toStdString());
        const QByteArray before = testsupport::readAll(p);
        const host::FileUpgrade result = service.upgradeFile(p, settings);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(testsupport::readAll(p), before);
    }

    // The target's folder is a file: saving fails, the source stays whole.
    const QByteArray before = testsupport::readAll(path);
    const host::FileUpgrade result = service.upgradeFile(path, settings, path + "/out.TDX");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.saved);
    // The steps have already run on the model in memory by now, so the error comes from the save
    // and not from reading the file.
    EXPECT_TRUE(result.error.startsWith("cannot save")) << result.error.toStdString();
    EXPECT_EQ(testsupport::readAll(path), before);
}

TEST(UpgradeDiff, ReportsInsertedRemovedAndChangedRowsByID)
{
    TDXModel before = TDXModel::create();
    TDXTable t = testsupport::makeTable(before, dbnBusinessDB, ptnBidDLF,
                                        {pfnDescription, pfnAmount + ":float"});
    testsupport::addRow(t, {{pfnDescription, "A"}, {pfnAmount, 1.0}});
    testsupport::addRow(t, {{pfnDescription, "B"}, {pfnAmount, 2.0}});
    // Writing the model out and parsing it again gives a second model with the same rows and ids
    // that can be changed on its own. The empty diff below confirms that the round trip adds no
    // differences.
    TDXModel after = host::ProjectFiles::parse(host::ProjectFiles::serialize(before));
    ASSERT_FALSE(after.isNull());
    EXPECT_TRUE(host::diffModels(before, after).isEmpty());

    TDXTable u = after.findTable(dbnBusinessDB, ptnBidDLF);
    u.records(0).setAsFloat(pfnAmount, 1.0 + 1e-13); // exact: a tiny change is a change
    u.records(1).setExpression(pfnDescription, "X");
    TDXRecord added = u.newRecord();
    added.setAsString(pfnDescription, "C");
    // Inserting at the front moves the old rows down by one, so comparing by position would report
    // every row as changed.
    u.insert(0, added);
    const QStringList lines = host::diffModels(before, after);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("BusinessDB.BidDLF: insert row 1")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Description = \"C\""));
    // The first old row now stands second but keeps id 1, and the id is what the diff pairs rows
    // by. The number is printed with enough digits to show a change of 1e-13.
    EXPECT_TRUE(lines[1].contains("row 2 (id 1) Amount: 1 -> 1.0000000000001"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("Description := \"\" -> \"X\"")) << lines[2].toStdString();

    // With the models swapped the inserted row counts as removed. It is looked for at the end, as
    // removals follow the lines for changed rows.
    const QStringList back = host::diffModels(after, before);
    EXPECT_TRUE(back.last().startsWith("BusinessDB.BidDLF: remove row 1"))
        << back.last().toStdString();
}

// The recorder lists exactly what the copy-and-compare diff lists, including changes set back to
// the old value (no line) and changes on a row created meanwhile (one insert line).
TEST(UpgradeDiff, RecordedChangesMatchTheDiffAgainstACopy)
{
    TDXModel before = TDXModel::create();
    TDXTable t = testsupport::makeTable(before, dbnBusinessDB, ptnBidDLF,
                                        {pfnDescription, pfnAmount + ":float"});
    // Rows A to D with the amounts 0, 1.5, 3 and 4.5.
    for (int i = 0; i < 4; ++i)
        testsupport::addRow(t, {{pfnDescription, QString(QChar('A' + i))}, {pfnAmount, i * 1.5}});
    TDXModel after = host::ProjectFiles::parse(host::ProjectFiles::serialize(before));
    ASSERT_FALSE(after.isNull());

    // Lives outside the block because the list is compared after the recorder is gone.
    QStringList recorded;
    {
        const host::TDXChangeRecorder recorder(after);
        ASSERT_TRUE(recorder.isRecording());
        // A temporary second recorder on the same model, which must refuse to record while the
        // first is active.
        EXPECT_FALSE(host::TDXChangeRecorder(after).isRecording()); // one at a time
        TDXTable u = after.findTable(dbnBusinessDB, ptnBidDLF);
        u.records(0).setAsFloat(pfnAmount, 7.0);
        // Has to give one line from 0 to 8, without a trace of the 7 in between.
        u.records(0).setAsFloat(pfnAmount, 8.0); // the first old value counts
        u.records(1).setAsString(pfnDescription, "Z");
        u.records(1).setAsString(pfnDescription, "B"); // back to what it was
        u.records(3).setExpression(pfnAmount, "1+1");
        TDXRecord added = u.newRecord();
        added.setAsString(pfnDescription, "New");
        u.insert(2, added);
        // Set after the insert on purpose: the value belongs to the new row's insert line and must
        // not give a line of its own.
        added.setAsFloat(pfnAmount, 3.0);
        // Taken inside the block, while the recorder that holds the old values still exists.
        recorded = host::recordedChanges(recorder, after);
    }
    EXPECT_EQ(recorded, host::diffModels(before, after));
    // The amount of the first row, the inserted row and the expression in the last one. The
    // description set to Z and back to B gives no line.
    EXPECT_EQ(recorded.size(), 3);
    EXPECT_FALSE(host::TDXChangeRecorder(TDXModel()).isRecording());
}

} // namespace

namespace {

// Over every sample, in both kinds: the lines the recorder lists are the lines a diff against
// the file as it was finds, in the same order.
TEST(UpgradeDiff, RecordedChangesMatchTheDiffOverEverySample)
{
    QTemporaryDir dir;
    UpdateFacade facade;
    host::UpgradeService service(&facade);
    host::UpgradeSettings settings;
    settings.installDir = QStringLiteral(HLJ_SOURCE_DIR "/data/install/axm/");
    const QDir samples(QStringLiteral(HLJ_SOURCE_DIR "/data/samples"));
    QStringList files;
    for (const QString &name : samples.entryList({"*.TDX"}))
        files << samples.filePath(name);
    for (const QString &name : QDir(samples.filePath("upgrade")).entryList({"*.TDX"}))
        files << samples.filePath("upgrade/" + name);
    // If the sample folder were missing or moved, the loop would have nothing to check and the
    // test would pass; this stops that.
    ASSERT_GE(files.size(), 10);
    int changed = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // The same path serves every sample. An output path is written even without changes, so
        // each round replaces the file of the one before.
        const QString out = dir.filePath("out.TDX");
        const host::FileUpgrade result = service.upgradeFile(file, settings, out);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.changes,
                  host::diffModels(host::ProjectFiles::load(file), host::ProjectFiles::load(out)));
        changed += result.changes.isEmpty() ? 0 : 1;
    }
    // Two empty lists also match, so at least two samples must really change for the comparison to
    // mean something.
    EXPECT_GE(changed, 2);
}

} // namespace
