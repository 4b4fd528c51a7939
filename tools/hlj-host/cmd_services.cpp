// Commands for the business steps that the region's service plug-ins join.

#include "tools/hlj-host/commands.h"

#include "host/app/frame_lookup.h"
#include "host/app/plugin_loader.h"
#include "host/app/project_job.h"
#include "host/app/service_steps.h"
#include "host/app/tool_language.h"
#include "tools/hlj-host/project_io.h"
#include "host/framework/names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

#include <functional>
#include <memory>

namespace hlj {

namespace {

// The plug-in, loaded by file name, and the service facade it hands out. The library stays in
// the address space for the process (host::PluginLoader), so host data the region wrote may
// outlive this object.
class LoadedPlugin {
public:
    // Only keeps the path. Loading can fail, so it waits for open(), which can report the failure
    // and return it.
    explicit LoadedPlugin(const QString &path) : m_loader(path) {}
    // The object owns the facade it was given, so it cannot be copied.
    LoadedPlugin(const LoadedPlugin &) = delete;
    LoadedPlugin &operator=(const LoadedPlugin &) = delete;

    // Must succeed before facade() is used. On failure the message has already gone to ctx, and
    // callers only have to return ExitFailed. The library is loaded from the constructor's path
    // while the facade is asked for with ctx.pluginPath; the callers pass that same path to the
    // constructor.
    bool open(Context &ctx)
    {
        QString error;
        if (!m_loader.load(&error)) {
            ctx.fail(QStringLiteral("cannot load the plug-in %1: %2").arg(ctx.pluginPath, error));
            return false;
        }
        // The library hands out a factory function, called here with the plug-in's path. The
        // pointer it returns is owned by this object from now on.
        m_facade.reset(m_loader.getAXMServicePluginFacade()(ctx.pluginPath));
        if (!m_facade) {
            ctx.fail(QStringLiteral("the plug-in gave no service facade"));
            return false;
        }
        return true;
    }
    // A borrowed pointer: null until open() has succeeded, and good only while this object lives.
    // Sessions made from it must therefore be declared after the LoadedPlugin.
    IKMVServicePluginFacade *facade() const { return m_facade.get(); }

private:
    // Members are destroyed in reverse order, so the facade goes first and the loader after it.
    // Swapping the two would destroy the loader while a facade from its library still exists.
    host::PluginLoader m_loader;
    std::unique_ptr<IAXMServicePluginFacade> m_facade;
};

// Keeps two kinds of missing apart: "-" when the table has no such field, "null" when the field is
// there but empty. The field is looked up first so that the two cases do not run together.
// cellText() uses the same marks for JSON values.
QString text(const TDXRecord &record, const QString &field)
{
    if (record.findField(field).isNull())
        return QStringLiteral("-");
    if (record.isNull(field))
        return QStringLiteral("null");
    return record.asString(field);
}

// The JSON value of a field: null when empty, absent (undefined) when the table lacks it.
QJsonValue jsonValue(const TDXRecord &record, const QString &field)
{
    if (record.findField(field).isNull())
        return QJsonValue(QJsonValue::Undefined);
    if (record.isNull(field))
        return QJsonValue(QJsonValue::Null);
    // Going through the variant keeps the type: a number stays a JSON number and a boolean stays a
    // boolean, where asString would turn both into text.
    return QJsonValue::fromVariant(record.value(field));
}

// Leaves the key out for a field the table lacks but keeps an explicit null for an empty one. A
// resource with no unit field gives no "unit" member; one with an empty unit gives "unit": null.
void insertValue(QJsonObject &object, const QString &key, const QJsonValue &value)
{
    if (!value.isUndefined())
        object.insert(key, value);
}

// The record with the id in a table of that name, in whichever database holds it.
TDXRecord findRow(const TDXModel &model, const QString &tableName, int id)
{
    // Databases are searched in index order and the first hit wins: if two of them hold a table of
    // this name with the same id, the row from the lower index is returned.
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXRecord row = model.database(d).findTable(tableName).findByID(id);
        if (!row.isNull())
            return row;
    }
    // The null record means not found; the caller has to test it before use.
    return TDXRecord();
}

// Standard input holds one document: two inputs cannot both be "-".
bool checkInputs(Context &ctx, const QStringList &inputs, int *status)
{
    // Runs before anything is read, since the first read would use up the stream. "-" with job.TDX
    // passes, "-" twice is refused. The exit status comes back through status, which is left alone
    // when the inputs are fine.
    if (inputs.count(QStringLiteral("-")) > 1) {
        *status = ctx.refuse(QStringLiteral("standard input (-) can be read only once"));
        return false;
    }
    return true;
}

// A command that writes a project to standard output leaves the rest of stdout to it.
bool checkOutput(Context &ctx, const Args &args, const QString &output, int *status)
{
    // Set before any other output, so that the rest of the command already knows standard output
    // belongs to the project. A JSON answer would need the same stream, so that pair is refused
    // before the input is read.
    ctx.stdoutTaken = isStdio(output);
    if (isStdio(output) && args.json()) {
        *status = ctx.refuse(
            QStringLiteral("--format json and the project on standard output (-) cannot share it"));
        return false;
    }
    return true;
}

// For the words people read. The "file" and "files" members of the JSON answers keep the argument
// as it was given, "-" included.
QString displayName(const QString &path)
{
    return isStdio(path) ? QStringLiteral("standard input") : path;
}

// Shared by the commands that save a project. They read it under its long name, "output", and fall
// back to the input path when it is absent.
OptionSpec outputOption()
{
    return OptionSpec::value("o,output", "OUT",
                             "write the project to OUT (- for standard output) instead of\n"
                             "replacing the input file");
}

// A check of two project files: loads both, opens the plug-in and runs the check.
// Exit 0 allowed, 1 refused, 2 bad arguments or an unreadable file.
using PairCheck =
    std::function<bool(IKMVServicePluginFacade *, const TDXModel &, const TDXModel &)>;
// What is checked, as a TableWords source text with %1 the first file and %2 the second: JSON
// keeps the English words, the text answer is in the tools' language.
using PairSubject = const char *;

// The common frame of compare and add-job; they differ only in the check and in the words for it.
// Both projects are read before the plug-in is loaded, so an unreadable file ends with ExitUsage
// whatever the state of the plug-in.
int runPairCheck(Context &ctx, const Args &args, const PairCheck &check, PairSubject subject)
{
    const QString firstFile = args.positional().at(0);
    const QString secondFile = args.positional().at(1);
    int status = ExitOk;
    if (!checkInputs(ctx, {firstFile, secondFile}, &status))
        return status;
    TDXModel first;
    TDXModel second;
    // The second project is not read when the first one fails, so only one failure is reported.
    if (!readProject(ctx, firstFile, &first) || !readProject(ctx, secondFile, &second))
        return ExitUsage;
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    const bool allowed = check(plugin.facade(), first, second);
    const QString firstName = displayName(firstFile);
    const QString secondName = displayName(secondFile);
    if (args.json()) {
        // The subject is filled in from its source text without translation, so scripts see the
        // same words in each language.
        ctx.printJson(
            {{QStringLiteral("command"), ctx.command->name},
             {QStringLiteral("files"), QJsonArray{firstFile, secondFile}},
             {QStringLiteral("allowed"), allowed},
             {QStringLiteral("subject"), QString::fromUtf8(subject).arg(firstName, secondName)}});
    } else {
        // The file names go into the translated subject first, and the result into the verdict.
        // For add-job, "adding %2 to %1" with bid.TDX and job.TDX becomes "adding job.TDX to
        // bid.TDX", then "allowed: adding job.TDX to bid.TDX". The two-argument form of arg fills
        // both places in one pass, so a "%2" inside the first file name is not replaced.
        ctx.out << (allowed ? host::TableWords::tr("allowed: %1")
                            : host::TableWords::tr("refused: %1"))
                       .arg(QCoreApplication::translate("TableWords", subject)
                                .arg(firstName, secondName))
                << "\n";
    }
    // A refusal shares its status with a plug-in that does not load; the printed answer tells them
    // apart.
    return allowed ? ExitOk : ExitFailed;
}

// The check takes both models directly, with no session. QT_TRANSLATE_NOOP only marks the words
// for translation; runPairCheck translates them later, so the context named here must stay the
// "TableWords" used there.
int runCompare(Context &ctx, const Args &args)
{
    return runPairCheck(
        ctx, args,
        [](IKMVServicePluginFacade *facade, const TDXModel &first, const TDXModel &second) {
            return host::checkNewCompare(facade, first, second);
        },
        QT_TRANSLATE_NOOP("TableWords", "new comparison of %1 and %2"));
}

// The order of the files matters: the first is the construction project, whose configuration opens
// the session, and the second is the unit project to be added. The subject names them the other
// way round, hence %2 before %1.
int runAddJob(Context &ctx, const Args &args)
{
    return runPairCheck(
        ctx, args,
        [](IKMVServicePluginFacade *facade, const TDXModel &bidModel, const TDXModel &job) {
            host::BidSession bid(facade, host::projectConfigOf(bidModel));
            return host::checkAddJob(bid, job);
        },
        QT_TRANSLATE_NOOP("TableWords", "adding %2 to %1"));
}

// The analysis table's columns: header, field (or the name rule), in print order.
const QStringList kAnalysisColumns{
    QStringLiteral("id"),        QStringLiteral("parent"),   QStringLiteral("node"),
    QStringLiteral("name"),      QStringLiteral("type"),     QStringLiteral("key"),
    QStringLiteral("submitted"), QStringLiteral("approved"), QStringLiteral("delta")};

// Returns the cells in the order of kAnalysisColumns, as pairs and not as a JSON object, because
// the tab-separated output depends on that order.
QList<QPair<QString, QJsonValue>> analysisRow(const TDXRecord &row)
{
    // A row without a node name shows its description in the name column.
    const QString nameField = row.isNull(pfnNodeName) ? pfnDescription : pfnNodeName;
    // These fields line up by position with the columns after "id". A new column needs an entry at
    // the same place in both lists; one more field than columns would read past the end of
    // kAnalysisColumns.
    const QStringList fields{
        pfnPID,    host::c_sCostAnalysisNodeLink, nameField, pfnType, pfnIdentifyKey, pfn_SS_Amount,
        pfnAmount, pfnAuditingDeltaAmount};
    QList<QPair<QString, QJsonValue>> cells{{kAnalysisColumns.at(0), row.id()}};
    // The offset of one skips "id", which is already in the list: field 0 goes under column 1,
    // "parent", and field 7 under column 8, "delta".
    for (int i = 0; i < fields.size(); ++i)
        cells.append({kAnalysisColumns.at(i + 1), jsonValue(row, fields.at(i))});
    return cells;
}

// Goes through a variant because QJsonValue::toString() gives an empty string for a number; this
// way 12 prints as "12".
QString cellText(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("-");
    if (value.isNull())
        return QStringLiteral("null");
    return value.toVariant().toString();
}

// The collectors work on the model in memory and no step writes it back, so the input file stays
// as it was.
int runAnalysis(Context &ctx, const Args &args)
{
    const QString input = args.positional().at(0);
    TDXModel model;
    if (!readProject(ctx, input, &model))
        return ExitUsage;
    // The project's recorded options, as every command reads them, the given ones on top.
    host::ProjectConfig config = host::projectConfigOf(model);
    if (args.has(QStringLiteral("valuation-kind")))
        config.valuationKind = args.integer(QStringLiteral("valuation-kind"));
    // This option has no default in its spec, so without it the configuration keeps the style it
    // took from the project.
    if (args.has(QStringLiteral("bill-style")))
        config.billStyle = args.integer(QStringLiteral("bill-style"));
    // Assigned without a has() test, unlike the two numbers above: whatever the configuration held
    // for these names is replaced even when the options are absent.
    config.classificationName = args.value(QStringLiteral("classification"));
    config.ruleSetName = args.value(QStringLiteral("rule-set"));
    // Checked before the plug-in is loaded: a unit project here is a wrong argument, so the status
    // is ExitUsage.
    if (!host::isConstructionProject(config.model)) {
        ctx.fail(QStringLiteral("%1 is a %2; the cost analysis is a construction project's")
                     .arg(displayName(input), host::projectKindText(config.model)));
        return ExitUsage;
    }
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    host::BidSession bid(plugin.facade(), config,
                         args.has(QStringLiteral("settlement")) ? host::BidKind::Settlement
                                                                : host::BidKind::Budget);
    QString error;
    // The only failure is a project without the tables the step reads: unusable input.
    if (!host::collectCostAnalysis(bid, &error)) {
        ctx.fail(QStringLiteral("%1: %2").arg(displayName(input), error));
        return ExitUsage;
    }
    // The collected rows are read back from the model in config, not from the session.
    const TDXTable analysis = host::costAnalysisTable(config.model);
    QJsonArray rows;
    if (!args.json())
        ctx.out << kAnalysisColumns.join(QLatin1Char('\t')) << "\n";
    // Text rows are printed as they are made, under the header already written; JSON rows are
    // gathered and printed in one document after the loop. An empty table gives the header alone,
    // or an empty "rows" array, and still ends with ExitOk.
    for (int i = 0; i < analysis.recordCount(); ++i) {
        const auto cells = analysisRow(analysis.records(i));
        QJsonObject object;
        QStringList texts;
        for (const auto &cell : cells) {
            // The two outputs part here: a field the table lacks is left out of the JSON object,
            // but the text row still gets a "-", as a skipped cell would shift the later ones to
            // the left.
            insertValue(object, cell.first, cell.second);
            texts.append(cellText(cell.second));
        }
        rows.append(object);
        if (!args.json())
            ctx.out << texts.join(QLatin1Char('\t')) << "\n";
    }
    // QJsonObject sorts its keys, so the "columns" array is what carries the print order to a
    // reader of the JSON.
    if (args.json())
        ctx.printJson({{QStringLiteral("command"), ctx.command->name},
                       {QStringLiteral("file"), input},
                       {QStringLiteral("columns"), QJsonArray::fromStringList(kAnalysisColumns)},
                       {QStringLiteral("rows"), rows}});
    return ExitOk;
}

// Ticks the flag in memory, lets the region's plug-ins follow it up, and saves once at the end. A
// failure before the save therefore leaves the file untouched.
int runFlag(Context &ctx, const Args &args)
{
    const QString field = args.value(QStringLiteral("field"));
    // Comparing the two for equality catches both mistakes at once: neither given (false and
    // false) and both given (true and true). Past this line, the absence of --set means --clear.
    if (args.has(QStringLiteral("set")) == args.has(QStringLiteral("clear")))
        return ctx.refuse(QStringLiteral("exactly one of --set and --clear"));
    const QString input = args.positional().at(0);
    // Without -o the project is saved over its input.
    const QString output =
        args.has(QStringLiteral("output")) ? args.value(QStringLiteral("output")) : input;
    int status = ExitOk;
    if (!checkOutput(ctx, args, output, &status))
        return status;
    TDXModel model;
    ProjectChange change(input, output, ctx.maxInput);
    // A result other than zero is the exit status to return; zero means the model is filled and
    // the command goes on.
    if (const int read = change.read(ctx, &model))
        return read;
    // As every command and the window read the project: its recorded options, --category on top.
    host::ProjectJob job = host::projectJob(model);
    // A reference, not a copy: the category set below has to reach the configuration inside job.
    host::ProjectConfig &config = job.config;
    if (args.has(QStringLiteral("category")))
        config.categoryCode = args.integer(QStringLiteral("category"));
    const QString tableName = args.value(QStringLiteral("table"));
    const int id = args.integer(QStringLiteral("id"));
    // Found before the plug-in is loaded, so a wrong id or table name is reported as a usage error
    // without it.
    const TDXRecord row = findRow(config.model, tableName, id);
    if (row.isNull()) {
        ctx.fail(QStringLiteral("no record %1 in a table %2").arg(id).arg(tableName));
        return ExitUsage;
    }
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    QList<host::FlagChange> changes;
    // The list receives the flag changes to report, which can cover more rows than the one named,
    // as the plug-ins may pass the tick on. A false result is treated as a wrong field for this
    // table, and nothing is saved.
    if (!host::tickRowFlag(plugin.facade(), config, job.kind, row, field,
                           args.has(QStringLiteral("set")), &changes)) {
        ctx.fail(QStringLiteral("%1 has no boolean field %2").arg(tableName, field));
        return ExitUsage;
    }
    const bool saved = change.write(ctx, config.model);
    // With the project on standard output, the report goes to standard error. After a failed
    // save nothing changed, and nothing says so.
    QTextStream &report = isStdio(output) ? ctx.err : ctx.out;
    if (args.json()) {
        QJsonArray list;
        // The loop variable hides the ProjectChange of the same name, which has done its work by
        // now; a call to write() in here would not compile.
        for (const host::FlagChange &change : changes)
            list.append(QJsonObject{{QStringLiteral("table"), change.table},
                                    {QStringLiteral("id"), change.id},
                                    {QStringLiteral("field"), change.field},
                                    {QStringLiteral("value"), change.value}});
        // When the save fails, the file still holds the old flags, so the list is empty, the row
        // count is 0 and the output is null, although the model in memory has changed.
        QJsonObject document{{QStringLiteral("command"), ctx.command->name},
                             {QStringLiteral("file"), input},
                             {QStringLiteral("changes"), saved ? list : QJsonArray()},
                             {QStringLiteral("rows"), saved ? host::changedRowCount(changes) : 0},
                             {QStringLiteral("saved"), saved},
                             {QStringLiteral("output"), saved ? QJsonValue(output) : QJsonValue()}};
        if (!saved)
            ctx.addFailure(document, ExitFailed);
        ctx.printJson(document);
    } else if (saved) {
        for (const host::FlagChange &change : changes)
            report << "  " << change.table << " " << change.id << " " << change.field << " "
                   << (change.value ? "true" : "false") << "\n";
        report << host::TableWords::tr("%1 row(s) changed").arg(host::changedRowCount(changes))
               << "\n";
        // Left out for standard output, where there is no file to name.
        if (!isStdio(output))
            report << host::TableWords::tr("saved %1").arg(output) << "\n";
    }
    return saved ? ExitOk : ExitFailed;
}

// Reads no project: the region answers from the two region keys and the kind alone, so the rest of
// the configuration keeps its defaults.
int runMatchFile(Context &ctx, const Args &args)
{
    const int kind = args.integer(QStringLiteral("kind"));
    host::ProjectConfig config;
    config.regionKey = args.value(QStringLiteral("region-key"));
    config.regionSubKey = args.value(QStringLiteral("region-sub-key"));
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    host::JobSession job(plugin.facade(), config);
    const QString file = host::matchWindowFile(job, kind);
    // Three outcomes follow: no answer at all, a file that is there, and a path to a file that is
    // not. The last is still an answer and is printed with a mark.
    const bool exists = !file.isEmpty() && QFileInfo::exists(file);
    if (args.json()) {
        ctx.printJson({{QStringLiteral("command"), ctx.command->name},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("file"), file.isEmpty() ? QJsonValue() : QJsonValue(file)},
                       {QStringLiteral("exists"), exists}});
    } else if (file.isEmpty()) {
        ctx.out << host::TableWords::tr("no matching-window file for kind %1").arg(kind) << "\n";
    } else {
        ctx.out << file << (exists ? QString() : host::TableWords::tr("  (no such file)")) << "\n";
    }
    // The status depends only on whether the region gave a path; a path to a missing file still
    // ends with ExitOk.
    return file.isEmpty() ? ExitFailed : ExitOk;
}

// Looks up the resource and the table it is booked in, asks the region for the adjustment
// resource, and saves. The asking can add a record to the table, which is why a command that looks
// like a query writes the project.
int runAdjustRes(Context &ctx, const Args &args)
{
    const QString input = args.positional().at(0);
    const QString output =
        args.has(QStringLiteral("output")) ? args.value(QStringLiteral("output")) : input;
    int status = ExitOk;
    if (!checkOutput(ctx, args, output, &status))
        return status;
    const QString code = args.value(QStringLiteral("code"));
    const QString tableName = args.value(QStringLiteral("table"));
    TDXModel model;
    ProjectChange change(input, output, ctx.maxInput);
    if (const int read = change.read(ctx, &model))
        return read;
    const host::ProjectJob job = host::projectJob(model);
    const host::ProjectConfig &config = job.config;
    const TDXRecord resource =
        config.model.findTable(pdnBusinessDB, ptnResource).locate(pfnCode, code);
    // Both this lookup and the one for the table come before the plug-in is loaded, so a wrong
    // code or table name ends with ExitUsage and changes nothing.
    if (resource.isNull()) {
        ctx.fail(QStringLiteral("no resource with code %1 in %2").arg(code, ptnResource));
        return ExitUsage;
    }
    const TDXTable table = config.model.findTable(pdnBusinessDB, tableName);
    if (table.isNull()) {
        ctx.fail(QStringLiteral("the unit project has no table %1").arg(tableName));
        return ExitUsage;
    }
    LoadedPlugin plugin(ctx.pluginPath);
    if (!plugin.open(ctx))
        return ExitFailed;
    // Has to be taken before the region is asked, since the answer itself does not say whether it
    // is new. With 4 records before, 5 after means created and 4 means found.
    const int before = table.recordCount();
    // Declared outside the block so that it outlives the session, which is closed before the
    // project is saved.
    TDXRecord answer;
    {
        host::JobSession session(plugin.facade(), config, job.kind);
        answer = host::queryAdjustResource(session, resource, table);
    }
    QTextStream &report = isStdio(output) ? ctx.err : ctx.out;
    // With no answer there is nothing to save: the command ends here with the input as it was.
    if (answer.isNull()) {
        if (args.json())
            ctx.printJson({{QStringLiteral("command"), ctx.command->name},
                           {QStringLiteral("file"), input},
                           {QStringLiteral("code"), code},
                           {QStringLiteral("action"), QStringLiteral("none")}});
        else
            report << host::TableWords::tr("no adjustment resource for code %1").arg(code) << "\n";
        return ExitFailed;
    }
    const QString action =
        table.recordCount() > before ? QStringLiteral("created") : QStringLiteral("found");
    // The project is written in both cases, created or found, so -o OUT yields a file even when
    // nothing was added.
    const bool saved = change.write(ctx, config.model);
    // The first two calls fill %1 and %2, and the five-argument call then fills %3 to %7 in one
    // pass. Both sentences must keep the same seven places in the same meaning.
    if (!args.json() && saved)
        report << (table.recordCount() > before
                       ? host::TableWords::tr(
                             "created %1 %2: code %3, unit %4, budget rate %5, market rate %6, "
                             "GUID %7")
                       : host::TableWords::tr(
                             "found %1 %2: code %3, unit %4, budget rate %5, market rate %6, "
                             "GUID %7"))
                      .arg(tableName)
                      .arg(answer.id())
                      .arg(text(answer, pfnCode), text(answer, pfnUnit),
                           text(answer, pfn_BudgetRate), text(answer, pfn_MarketRate),
                           text(answer, pfnGUID))
               << "\n";
    // After a failed save the resource is still described, but the action is "none", saved is
    // false and the output is null, so a reader must not take the resource as stored.
    if (args.json()) {
        QJsonObject resourceJson{{QStringLiteral("table"), tableName},
                                 {QStringLiteral("id"), answer.id()}};
        // Fields the table lacks drop out of the object and empty ones stay as null.
        insertValue(resourceJson, QStringLiteral("code"), jsonValue(answer, pfnCode));
        insertValue(resourceJson, QStringLiteral("unit"), jsonValue(answer, pfnUnit));
        insertValue(resourceJson, QStringLiteral("budgetRate"), jsonValue(answer, pfn_BudgetRate));
        insertValue(resourceJson, QStringLiteral("marketRate"), jsonValue(answer, pfn_MarketRate));
        insertValue(resourceJson, QStringLiteral("guid"), jsonValue(answer, pfnGUID));
        QJsonObject document{{QStringLiteral("command"), ctx.command->name},
                             {QStringLiteral("file"), input},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("action"), saved ? action : QStringLiteral("none")},
                             {QStringLiteral("resource"), resourceJson},
                             {QStringLiteral("saved"), saved},
                             {QStringLiteral("output"), saved ? QJsonValue(output) : QJsonValue()}};
        if (!saved)
            ctx.addFailure(document, ExitFailed);
        ctx.printJson(document);
    } else if (saved && !isStdio(output)) {
        report << host::TableWords::tr("saved %1").arg(output) << "\n";
    }
    return saved ? ExitOk : ExitFailed;
}

} // namespace

// The specs tie each command's words and options to its handler. Option names are plain strings
// here and in the handlers, so renaming one means changing both places.
QList<CommandSpec> serviceCommands()
{
    const OptionSpec format = formatOption();
    // runPairCheck takes positional arguments 0 and 1 without a test, so both names have to stay
    // listed here.
    CommandSpec compare{
        QStringLiteral("compare"),
        QStringLiteral("check a new comparison of two project files"),
        QStringLiteral("FIRST.TDX SECOND.TDX [--format json]"),
        QStringLiteral(
            "Checks whether a comparison audit of the two projects may be created: allowed\n"
            "(status 0) when every check the region registers allows, refused (status 1)\n"
            "otherwise. - reads a project from standard input."),
        {format},
        {QStringLiteral("FIRST.TDX"), QStringLiteral("SECOND.TDX")},
        {QStringLiteral("compare data/samples/job.TDX data/samples/job_2010.TDX")},
        runCompare};

    // The two numbers are marked asInteger because runAnalysis reads them with integer(); the two
    // names are free text.
    CommandSpec analysis{
        QStringLiteral("analysis"),
        QStringLiteral("collect a construction project's cost analysis and print its rows"),
        QStringLiteral("BID.TDX [--valuation-kind N] [--bill-style N] [--classification TEXT]\n"
                       "                         [--rule-set TEXT] [--settlement] [--format json]"),
        QStringLiteral("Collects the construction project's cost analysis through the region's\n"
                       "collectors and prints every row of the analysis table, tab-separated.\n"
                       "The options set what the construction-project service reports.\n"
                       "Nothing is saved."),
        {OptionSpec::value("valuation-kind", "N", "the valuation kind")
             .asInteger()
             .byDefault(QStringLiteral("1")),
         OptionSpec::value("bill-style", "N", "the bill style (default: the project's, else 3)")
             .asInteger(),
         OptionSpec::value("classification", "TEXT", "the project's classification name"),
         OptionSpec::value("rule-set", "TEXT", "the rule set name"),
         OptionSpec::flag("settlement", "open a settlement construction project"), format},
        {QStringLiteral("BID.TDX")},
        {QStringLiteral("analysis data/samples/bid.TDX"),
         QStringLiteral("analysis data/samples/bid.TDX --classification 黑龙江大庆13 "
                        "--format json")},
        runAnalysis};

    // The construction project comes first: runAddJob opens its session on the first file.
    CommandSpec addJob{
        QStringLiteral("add-job"),
        QStringLiteral("check adding a unit project to a construction project"),
        QStringLiteral("BID.TDX JOB.TDX [--format json]"),
        QStringLiteral(
            "Checks whether the unit project may be added to the construction project:\n"
            "allowed (status 0) or refused (status 1) by the checks the region registers."),
        {format},
        {QStringLiteral("BID.TDX"), QStringLiteral("JOB.TDX")},
        {QStringLiteral("add-job data/samples/bid.TDX data/samples/job.TDX")},
        runAddJob};

    // --set and --clear are two independent flags here, so the rule that exactly one is given is
    // kept by runFlag. The field is limited to the two seasonal flags, although the handler passes
    // on whatever name it gets.
    CommandSpec flag{
        QStringLiteral("flag"),
        QStringLiteral("tick or untick a seasonal-work flag on a row of a unit project and save"),
        QStringLiteral("JOB.TDX --table T --id N --field IsDJSG|IsYJSG --set|--clear\n"
                       "                     [--category N] [-o OUT] [--format json]"),
        QStringLiteral(
            "Ticks (--set) or unticks (--clear) a seasonal-work flag on the record with id\n"
            "N of table T, hands it to the region's data-transfer plug-ins, prints every\n"
            "row whose flag changed and saves (in place, or to OUT)."),
        {OptionSpec::value("table", "T", "the table holding the record").mandatory(),
         OptionSpec::value("id", "N", "the record's id").asInteger().mandatory(),
         OptionSpec::value("field", "F", "the flag: IsDJSG or IsYJSG")
             .oneOf({QStringLiteral("IsDJSG"), QStringLiteral("IsYJSG")})
             .mandatory(),
         OptionSpec::flag("set", "tick the flag"), OptionSpec::flag("clear", "untick the flag"),
         OptionSpec::value("category", "N",
                           "the unit project's category code (default: the one the project\n"
                           "records; 3100: the rainy-season flag is synchronised)")
             .asInteger(),
         outputOption(), format},
        {QStringLiteral("JOB.TDX")},
        {QStringLiteral("flag data/samples/job.TDX --table NormItem --id 101 --field IsDJSG "
                        "--set -o /tmp/job.TDX")},
        runFlag};

    // Takes no positional arguments. The two region keys have defaults, so --kind alone makes a
    // full request.
    CommandSpec matchFile{
        QStringLiteral("match-file"),
        QStringLiteral("ask for the matching-window file of a kind"),
        QStringLiteral("--kind N [--region-key K] [--region-sub-key S] [--format json]"),
        QStringLiteral("Prints the matching-window file the region answers for a kind, marked\n"
                       "\"(no such file)\" when it does not exist; status 1 when none answers."),
        {OptionSpec::value("kind", "N", "the matching-window kind").asInteger().mandatory(),
         OptionSpec::value("region-key", "K", "the region key")
             .byDefault(QStringLiteral("HeiLongJiang")),
         OptionSpec::value("region-sub-key", "S", "the region sub key")
             .byDefault(QStringLiteral("2019")),
         format},
        {},
        {QStringLiteral("match-file --kind 11")},
        runMatchFile};

    // The default table means that runAdjustRes has a name to look for when --table is left out;
    // the table must already be in the project.
    CommandSpec adjustRes{
        QStringLiteral("adjust-res"),
        QStringLiteral("ask for the adjustment resource of a resource code and save"),
        QStringLiteral("JOB.TDX --code C [--table T] [-o OUT] [--format json]"),
        QStringLiteral(
            "Asks the region for the adjustment resource of the Resource record with code\n"
            "C, booked in table T, prints it and saves (in place, or to OUT). The first\n"
            "call creates it; later calls find it."),
        {OptionSpec::value("code", "C", "the Resource record's code").mandatory(),
         OptionSpec::value("table", "T", "the table the resource is booked in")
             .byDefault(host::c_sAdjustResourceTable),
         outputOption(), format},
        {QStringLiteral("JOB.TDX")},
        {QStringLiteral("adjust-res data/samples/job.TDX --code 04130001 -o /tmp/job.TDX")},
        runAdjustRes};

    return {compare, analysis, addJob, flag, matchFile, adjustRes};
}

} // namespace hlj
