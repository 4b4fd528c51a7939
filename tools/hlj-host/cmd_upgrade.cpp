/*
 * Runs a region plug-in's after-upgrade steps over the named project files and reports how each
 * one fared. The command function checks its options, loads the plug-in, creates the facade and
 * hands the files to one batch runner, whose callback passes each outcome to a reporter that
 * counts and prints it. The reporter redirects the diagnostics while its progress bar is up, so
 * its closing call must follow the last outcome: it restores the sink, prints the summary or the
 * JSON document and yields the exit status.
 */
#include "tools/hlj-host/commands.h"

#include "host/app/plugin_loader.h"
#include "host/app/tool_language.h"
#include "host/app/upgrade_batch.h"
#include "host/engine/tdx_utils.h"
#include "tools/hlj-host/project_io.h"
#include "tools/hlj-host/terminal.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>

#include <memory>

namespace hlj {

namespace {

// More files at once than this only wait for the disk.
constexpr int kMaxJobs = 256;

// How a batch reports: a progress bar when a person watches standard error, one line per file
// otherwise (unless standard output is the same terminal), a summary and the failures at the
// end. The JSON form lists every file's outcome instead of the lines.
class Batch {
public:
    // Takes over the diagnostics when it makes a bar, so whoever constructs a Batch must also call
    // finish(), which puts the earlier sink back. Without a bar the sink stays as it was.
    Batch(Context &ctx, const Args &args, int total)
        : m_ctx(ctx), m_total(total), m_json(args.json()),
          m_quiet(args.has(QStringLiteral("quiet"))), m_dryRun(args.has(QStringLiteral("dry-run"))),
          m_changes(m_dryRun || args.has(QStringLiteral("verbose")))
    {
        if (!m_quiet && isTerminal(stderr)) {
            m_bar = std::make_unique<ProgressBar>(ctx.err, total, terminalColumns());
            // Draws the empty bar at once, before the first file is done.
            m_bar->update(0);
            // Diagnostics would break the bar's line: they go above it.
            m_previousSink = host::Diagnostics::setSink([this](const QString &text) {
                m_bar->print(QStringLiteral("hlj-host upgrade: ") + text);
            });
        }
        // Depends on m_bar, so it is settled after the bar is made. With the bar on the terminal
        // and standard output sent to a log, the log still gets its lines; with both on one
        // terminal the bar replaces them.
        m_lines = !m_quiet && !m_json && !(m_bar && isTerminal(stdout));
    }
    // The sink holds this object's address, so a copy would leave it pointing at the first one.
    // Deleting the copies also rules out moves.
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Takes one outcome of a file that was really worked on. The count and the target are set
    // first because report() reads both.
    void add(const QString &file, const QString &target, const host::FileUpgrade &result)
    {
        ++m_done;
        m_target = target;
        if (!result.ok) {
            // Unreadable input weighs more than a failed save.
            m_status = qMax(m_status, result.unreadable ? int(ExitUsage) : int(ExitFailed));
            // Kept for the list at the end, which is where a quiet text run names its failures.
            m_failures.append({file, result.error});
            report(file, result);
            if (m_bar)
                m_bar->print(QStringLiteral("hlj-host upgrade: %1: %2").arg(file, result.error));
            else if (!m_quiet)
                m_ctx.fail(file + QStringLiteral(": ") + result.error);
        } else {
            // The conditional picks which counter is incremented. A dry run counts here too, so
            // its "upgraded" means files that would change.
            ++(result.changes.isEmpty() ? m_upToDate : m_upgraded);
            report(file, result);
        }
        if (m_bar)
            m_bar->update(m_done);
        // Flushed after each file, so a log or a pipe follows a long batch as it goes.
        m_ctx.out.flush();
        m_ctx.err.flush();
    }

    // A later name of a file upgraded by an earlier one (numbered firstNumber in the batch):
    // skipped, which is no failure.
    void skip(const QString &file, const QString &first, int firstNumber)
    {
        // A skipped name still counts as done; otherwise the bar would stop short of the total and
        // later lines would be misnumbered.
        ++m_done;
        ++m_skipped;
        // For the files a, b, a the third call gets firstNumber 1 and prints "[3/3] a: skipped,
        // the same file as [1/3]".
        const QString number = QStringLiteral("[%1/%2]").arg(firstNumber).arg(m_total);
        if (m_json) {
            // The empty changes array gives this outcome the same basic members as those report()
            // builds.
            m_outcomes.append(QJsonObject{{QStringLiteral("file"), file},
                                          {QStringLiteral("outcome"), QStringLiteral("skipped")},
                                          {QStringLiteral("changes"), QJsonArray()},
                                          {QStringLiteral("sameAs"), first}});
        } else if (m_lines) {
            m_ctx.out << "[" << m_done << "/" << m_total << "] " << file << ": "
                      << host::TableWords::tr("skipped, the same file as %1").arg(number) << "\n";
        }
        // The three-argument arg() replaces all places in one pass, so a file name that itself
        // contains "%2" is not filled in again.
        const QString note =
            QStringLiteral("hlj-host upgrade: %1: skipped: the same file as %2 %3, upgraded once")
                .arg(file, number, first);
        if (m_bar)
            m_bar->print(note);
        else if (!m_quiet)
            m_ctx.err << note << "\n";
        if (m_bar)
            m_bar->update(m_done);
        m_ctx.out.flush();
        m_ctx.err.flush();
    }

    // Closes the batch and returns its exit status. Call it once, after the last add() or skip():
    // the earlier sink is moved out here, and the counts are read as they stand.
    int finish()
    {
        if (m_bar) {
            // The bar ends its line before the summary is printed and before diagnostics go back
            // to the earlier sink.
            m_bar->finish();
            host::Diagnostics::setSink(std::move(m_previousSink));
        }
        if (m_json) {
            // The whole document goes out in one piece at the end. That is why the outcomes are
            // collected in m_outcomes and not printed as they arrive.
            m_ctx.printJson({{QStringLiteral("command"), QStringLiteral("upgrade")},
                             {QStringLiteral("dryRun"), m_dryRun},
                             {QStringLiteral("files"), m_outcomes},
                             {QStringLiteral("summary"),
                              QJsonObject{{QStringLiteral("files"), m_total},
                                          {QStringLiteral("upgraded"), m_upgraded},
                                          {QStringLiteral("upToDate"), m_upToDate},
                                          {QStringLiteral("skipped"), m_skipped},
                                          {QStringLiteral("failed"), m_failures.size()}}}});
            return m_status;
        }
        // The skipped count only where a name was skipped: the usual line stays as it was.
        const QString summary =
            m_skipped > 0 ? host::TableWords::tr(
                                "%1 files: %2 upgraded, %3 up to date, %4 skipped, %5 failed")
                                .arg(m_total)
                                .arg(m_upgraded)
                                .arg(m_upToDate)
                                .arg(m_skipped)
                                .arg(m_failures.size())
            : m_total == 1 ? host::TableWords::tr("%1 file: %2 upgraded, %3 up to date, %4 failed")
                                 .arg(m_total)
                                 .arg(m_upgraded)
                                 .arg(m_upToDate)
                                 .arg(m_failures.size())
                           : host::TableWords::tr("%1 files: %2 upgraded, %3 up to date, %4 failed")
                                 .arg(m_total)
                                 .arg(m_upgraded)
                                 .arg(m_upToDate)
                                 .arg(m_failures.size());
        m_ctx.out << summary << (m_dryRun ? dryRunText() : QString()) << "\n";
        // Repeats the errors on standard output, so a saved summary is complete without standard
        // error.
        if (!m_failures.isEmpty()) {
            m_ctx.out << host::TableWords::tr("Failed:") << "\n";
            for (const auto &failure : m_failures)
                m_ctx.out << "  " << failure.first << ": " << failure.second << "\n";
        }
        return m_status;
    }

private:
    // Writes one outcome of add() as a JSON entry or a text line. JSON comes first and ignores
    // m_lines, so --quiet leaves no file out of the document.
    void report(const QString &file, const host::FileUpgrade &result)
    {
        if (m_json) {
            QJsonObject outcome{
                {QStringLiteral("file"), file},
                {QStringLiteral("outcome"), outcomeName(result)},
                {QStringLiteral("changes"), QJsonArray::fromStringList(result.changes)}};
            // Kind, saved and error are present only when they apply; a reader of the JSON has to
            // allow for their absence.
            if (result.kind != host::ProjectKind::Unknown)
                outcome.insert(QStringLiteral("kind"), host::projectKindName(result.kind));
            if (result.saved)
                outcome.insert(QStringLiteral("saved"), m_target);
            if (!result.ok)
                outcome.insert(QStringLiteral("error"), result.error);
            m_outcomes.append(outcome);
            return;
        }
        if (!m_lines)
            return;
        QTextStream &out = m_ctx.out;
        out << "[" << m_done << "/" << m_total << "] " << file << ": ";
        if (!result.ok) {
            out << host::TableWords::tr("failed, left untouched") << "\n";
            return;
        }
        // From here the file succeeded. A line reads, for example, "[2/5] a.TDX: ", then the kind,
        // then "3 changes, saved to a.TDX".
        out << host::projectKindText(result.kind) << ", ";
        if (result.changes.isEmpty())
            out << host::TableWords::tr("up to date");
        else
            out << (result.changes.size() == 1 ? host::TableWords::tr("%1 change")
                                               : host::TableWords::tr("%1 changes"))
                       .arg(result.changes.size());
        if (m_dryRun)
            out << dryRunText();
        else if (result.saved)
            out << host::TableWords::tr(", saved to %1").arg(m_target);
        out << "\n";
        if (m_changes) {
            for (const QString &change : result.changes)
                out << "    " << change << "\n";
        }
    }

    static QString dryRunText() { return host::TableWords::tr(" (dry run, nothing written)"); }

    // These names are part of the JSON output and stay untranslated, unlike the words of the text
    // lines.
    static QString outcomeName(const host::FileUpgrade &result)
    {
        if (!result.ok)
            return QStringLiteral("failed");
        return result.changes.isEmpty() ? QStringLiteral("up to date") : QStringLiteral("upgraded");
    }

    Context &m_ctx;
    int m_total;
    bool m_json;
    bool m_quiet;
    bool m_dryRun;
    // Whether a file's changes are listed under its line; a dry run implies it, since the changes
    // are its result.
    bool m_changes;
    bool m_lines = false;
    std::unique_ptr<ProgressBar> m_bar;
    // The sink that was in place before the bar; set and used only when there is a bar.
    host::Diagnostics::Sink m_previousSink;
    int m_done = 0;
    int m_upgraded = 0;
    int m_upToDate = 0;
    int m_skipped = 0;
    int m_status = ExitOk;
    // File and error text of each failure, in order of arrival; its size is the failed count.
    QList<QPair<QString, QString>> m_failures;
    QJsonArray m_outcomes;
    QString m_target; // where the current file is saved
};

// Refuses bad options before the plug-in is loaded, so a mistyped command line costs no start-up
// and touches no file.
int runUpgrade(Context &ctx, const Args &args)
{
    host::UpgradeSettings settings;
    settings.installDir = args.has(QStringLiteral("install"))
                              ? args.value(QStringLiteral("install"))
                              : ctx.dataDir + QStringLiteral("/install/axm/");
    // Read without has(): both kinds have a default in their option specification below.
    settings.updateKind = args.integer(QStringLiteral("update-kind"));
    settings.kind = args.integer(QStringLiteral("kind"));
    settings.maxInput = ctx.maxInput;
    const QStringList files = args.positional();
    const QString outPath = args.value(QStringLiteral("output"));
    const bool dryRun = args.has(QStringLiteral("dry-run"));
    // Without --jobs the count follows the machine, kept within 1 to kMaxJobs: 8 cores give 8
    // jobs, 512 give 256. A given number is limited by the option specification instead.
    const int jobs = args.has(QStringLiteral("jobs"))
                         ? args.integer(QStringLiteral("jobs"))
                         : qBound(1, QThread::idealThreadCount(), kMaxJobs);
    // Several files saved to one OUT would overwrite each other.
    if (!outPath.isEmpty() && files.size() != 1)
        return ctx.refuse(QStringLiteral("option -o takes exactly one FILE"));
    // The steps skip templates they do not find, so a mistyped directory would pass as
    // "up to date".
    if (!QFileInfo(settings.installDir).isDir())
        return ctx.refuse(
            QStringLiteral("option --install: no directory %1").arg(settings.installDir));
    // The templates the steps read are inputs too, wherever --install puts them (the default
    // folder's are among the shipped inputs already).
    if (args.has(QStringLiteral("install"))) {
        // Subfolders are walked too. This has to come before the output check below, so that OUT
        // is compared with the templates as well.
        QDirIterator templates(settings.installDir, QDir::Files, QDirIterator::Subdirectories);
        while (templates.hasNext())
            ctx.inputs.append(templates.next());
    }
    if (!outPath.isEmpty() && !outputIsNoInput(ctx, outPath))
        return ExitFailed;

    // Loader, facade, batch: destroyed in reverse, so the region plug-ins are unregistered and
    // deleted before their facade, and all before the library is unloaded.
    host::PluginLoader loader(ctx.pluginPath);
    QString error;
    if (!loader.load(&error)) {
        ctx.fail(QStringLiteral("cannot load the plug-in: %1").arg(error));
        return ExitFailed;
    }
    // The engine gets its data directory before the facade is created.
    loader.initEngine()(ctx.dataDir);
    std::unique_ptr<IAXMServicePluginFacade> facade(
        loader.getAXMServicePluginFacade()(QStringLiteral("hlj-host")));
    host::UpgradeBatch upgrades(facade.get(), jobs);
    // A warning, not an end: the batch still runs. It is printed before the reporter exists, so it
    // cannot break the bar's line.
    if (!upgrades.hasRegionPlugin())
        ctx.fail(QStringLiteral("the plug-in adds no upgrade steps"));

    // The total counts names as typed, repeated ones included, to match what add() and skip()
    // count.
    Batch batch(ctx, args, static_cast<int>(files.size()));
    // add() numbers files by arrival, while sameAs + 1 is a position on the command line. The two
    // agree because outcomes come in command-line order, whatever the number of jobs.
    upgrades.run(files, settings, outPath, dryRun, [&](const host::BatchUpgrade &outcome) {
        // Messages are kept with their file's outcome and reported just before its line, so those
        // of files running side by side do not mix. With a bar they pass through the reporter's
        // sink.
        for (const QString &text : outcome.diagnostics)
            host::Diagnostics::report(text);
        const QString &file = files.at(outcome.index);
        // A negative sameAs means the file is no repeat; otherwise it is the index of the earlier
        // name.
        if (outcome.sameAs >= 0)
            batch.skip(file, files.at(outcome.sameAs), outcome.sameAs + 1);
        else
            batch.add(file, outPath.isEmpty() ? file : outPath, outcome.result);
    });
    return batch.finish();
}

} // namespace

// Describes the command to the argument parser. --jobs has no fixed default, which is why
// runUpgrade() asks has() for it. Its range uses kMaxJobs, but the help text spells out 256, so
// the two must be changed together.
QList<CommandSpec> upgradeCommands()
{
    return {CommandSpec{
        QStringLiteral("upgrade"),
        QStringLiteral(
            "run the after-upgrade steps on unit-project and construction-project files"),
        QStringLiteral("FILE... [--install DIR] [--update-kind N] [--kind N] [-o OUT] [--jobs N]\n"
                       "                        [--dry-run] [--verbose | --quiet] [--format json]"),
        QStringLiteral(
            "Runs the region's after-upgrade steps on unit-project and construction-project\n"
            "files and saves each changed file in place; up to --jobs files are upgraded at\n"
            "once. The output keeps the command line's order whatever --jobs is;\n"
            "a file named twice is upgraded once, its later names skipped."),
        {OptionSpec::value("install", "DIR",
                           "installation directory holding the templates\n"
                           "(default: install/axm/ of the data directory)"),
         OptionSpec::value("update-kind", "N", "the update context's kind")
             .asInteger()
             .byDefault(QStringLiteral("1")),
         OptionSpec::value("kind", "N", "the kind integer of the unit-project step")
             .asInteger()
             .byDefault(QStringLiteral("2")),
         OptionSpec::value("o,output", "OUT", "write the result to OUT instead (one FILE only)"),
         OptionSpec::value("j,jobs", "N",
                           "upgrade up to N files at once, 1 to 256 (default: the number\n"
                           "of cores)")
             .asInteger(1, kMaxJobs),
         OptionSpec::flag("dry-run", "print what would change, row by row, and write nothing"),
         OptionSpec::flag("v,verbose", "print every file's changes, row by row"),
         OptionSpec::flag("q,quiet", "print only the summary and the failures"), formatOption()},
        {QStringLiteral("FILE...")},
        {QStringLiteral("upgrade data/samples/upgrade/job_project.TDX --dry-run"),
         QStringLiteral("upgrade --quiet --dry-run data/samples/upgrade/*.TDX")},
        runUpgrade}};
}

} // namespace hlj
