/*
 * Upgrades one project file from load to save and puts the changed rows into words. upgradeFile
 * locks a file it is to write over, loads the model, tells its kind from the tables it holds, runs
 * the region's steps while a change recorder is attached, and turns the recorder's log into lines.
 * Those lines also decide whether an in-place save is needed. runSteps sets the update context
 * before it hands the model to the steps of its kind. diffModels words the differences of two
 * separate models through the same line helpers, so both ways read alike.
 */
#include "host/app/upgrade_service.h"

#include "host/app/tool_language.h"

#include "host/engine/project_file.h"
#include "host/engine/save_file.h"
#include "host/framework/names.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace host {

ProjectKind projectKindOf(const TDXModel &model)
{
    if (model.isNull())
        return ProjectKind::Unknown;
    // The construction tables are looked for first, so a model holding both ptnBidDLF and
    // ptnSummary is a ConstructionProject; the order of the two tests decides such files.
    if (!model.findTable(dbnBusinessDB, ptnBidDLF).isNull() ||
        !model.findTable(dbnBusinessDB, ptnBidNode).isNull())
        return ProjectKind::ConstructionProject;
    if (!model.findTable(dbnBusinessDB, ptnSummary).isNull() ||
        !model.findTable(dbnBusinessDB, ptnOption).isNull())
        return ProjectKind::UnitProject;
    return ProjectKind::Unknown;
}

namespace {

// One set of words for JSON (as written) and for people (translated).
const char *projectKindWords(ProjectKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point at a kind added
    // later; until it has a case, it gets "unknown".
    switch (kind) {
    case ProjectKind::UnitProject:
        return QT_TRANSLATE_NOOP("TableWords", "unit project");
    case ProjectKind::ConstructionProject:
        return QT_TRANSLATE_NOOP("TableWords", "construction project");
    case ProjectKind::Unknown:
        break;
    }
    return QT_TRANSLATE_NOOP("TableWords", "unknown");
}

} // namespace

QString projectKindName(ProjectKind kind)
{
    return QString::fromLatin1(projectKindWords(kind));
}

QString projectKindText(ProjectKind kind)
{
    // The lookup goes by context and source text, so the literals above must stay marked with the
    // context "TableWords" to be found by TableWords::tr.
    return TableWords::tr(projectKindWords(kind));
}

AppEnvironment::AppEnvironment(const QString &installDir)
{
    // Without a directory the base path stays empty; going on would append a separator to a path
    // nobody gave.
    if (installDir.isEmpty())
        return;
    // cleanPath drops a trailing separator except at the root, hence the test before one is added:
    // "/opt/app/" becomes "/opt/app" and then "/opt/app/" again, while "/" stays "/".
    m_basePath = QDir::cleanPath(QFileInfo(installDir).absoluteFilePath());
    if (!m_basePath.endsWith(QLatin1Char('/')))
        m_basePath += QLatin1Char('/');
}

// m_region is given the addresses of two members declared before it, so both are already
// constructed here. Members are initialized in declaration order, and moving m_region up in the
// class would break this.
UpgradeService::UpgradeService(IKMVServicePluginFacade *facade)
    : m_region(facade, &m_service, &m_hostPlugin)
{
}

UpgradeService::~UpgradeService() = default;

void UpgradeService::runUnitProjectSteps(TDXModel model, int kind)
{
    // A copy: a step may change the list while the host walks it.
    const QList<INRTAfterUpdatePlugin *> steps = m_service.afterUpdatePlugins();
    for (INRTAfterUpdatePlugin *step : steps) {
        if (!step)
            continue;
        // Each step gets a fresh copy through the pointer: if one step writes 5 over a kind of 2,
        // the next step still receives 2.
        int stepKind = kind;
        step->afterUpdate(model, model, &stepKind);
    }
}

void UpgradeService::runConstructionProjectSteps(TDXModel model, const QString &installDir,
                                                 const QVariant &fileName)
{
    // The environment lives on this method's stack, so the pointer the steps get is valid only
    // until the method returns.
    AppEnvironment environment(installDir);
    const QList<INRTAfterBidUpdatePlugin *> steps = m_service.afterBidUpdatePlugins();
    for (INRTAfterBidUpdatePlugin *step : steps) {
        if (step)
            step->afterBidUpdate(&environment, model, fileName, model);
    }
}

bool UpgradeService::runSteps(TDXModel model, const UpgradeSettings &settings,
                              const QVariant &fileName)
{
    // The context belongs to the service and outlasts a file, so the kind is set anew before the
    // steps run; otherwise they would see the one left by the previous call.
    m_service.updateContext.updateKind = settings.updateKind;
    switch (projectKindOf(model)) {
    case ProjectKind::UnitProject:
        runUnitProjectSteps(model, settings.kind);
        return true;
    case ProjectKind::ConstructionProject:
        runConstructionProjectSteps(model, settings.installDir, fileName);
        return true;
    case ProjectKind::Unknown:
        break;
    }
    return false;
}

// The error returns leave ok false and differ in unreadable: it is set when loading fails or the
// kind is unknown, but not when the lock or the save fails. A caller can thus tell a bad input
// from a file that could not be written.
FileUpgrade UpgradeService::upgradeFile(const QString &path, const UpgradeSettings &settings,
                                        const QString &outPath, bool dryRun)
{
    FileUpgrade result;
    // In place, the file stays locked from the read to the save: another upgrade of it waits
    // its turn, and the save refuses when the file changed on disk meanwhile. An input that
    // cannot be read is refused by the plain load, before any lock file is made beside it.
    std::unique_ptr<FileEdit> edit;
    // An outPath that names the input counts as in place and takes the lock too. When
    // checkInputFile refuses, edit stays null and the plain load below supplies the error text.
    if (!dryRun && (outPath.isEmpty() || isSameFile(path, outPath)) &&
        checkInputFile(path, settings.maxInput).ok()) {
        edit = std::make_unique<FileEdit>(path);
        const FileResult locked = edit->lock();
        if (!locked.ok()) {
            result.error = QStringLiteral("cannot save: %1").arg(saveFailureMessage(path, locked));
            return result;
        }
    }
    QString error;
    TDXModel model = edit ? ProjectFiles::load(*edit, &error, settings.maxInput)
                          : ProjectFiles::load(path, &error, settings.maxInput);
    if (model.isNull()) {
        result.error = QStringLiteral("cannot read: %1").arg(error);
        result.unreadable = true;
        return result;
    }
    result.kind = projectKindOf(model);
    if (result.kind == ProjectKind::Unknown) {
        result.error = QStringLiteral("neither a unit-project nor a construction-project file");
        result.unreadable = true;
        return result;
    }
    {
        // The steps' changes are recorded as they are made: no second load for the diff.
        const TDXChangeRecorder recorder(model);
        // The returned bool can be ignored, since an unknown kind has left the method above. The
        // steps get the bare file name: for "/data/a.x" it is "a.x".
        runSteps(model, settings, QFileInfo(path).fileName());
        // The lines must be made inside this block, because the log is destroyed with the recorder
        // at its end. The recorder is also detached before the save begins.
        result.changes = recordedChanges(recorder, model);
    }

    // An upgrade in place that changed nothing writes nothing and still ends with ok true and
    // saved false; with outPath given, the file is written even when the list of changes is empty.
    if (!dryRun && (!outPath.isEmpty() || !result.changes.isEmpty())) {
        const bool saved = edit ? ProjectFiles::save(model, *edit, &error)
                                : ProjectFiles::save(model, outPath, &error);
        // After a failed save the changes stay in the result although ok and saved are false: they
        // tell what the steps did in memory, not what is on disk.
        if (!saved) {
            result.error = QStringLiteral("cannot save: %1").arg(error);
            return result;
        }
        result.saved = true;
    }
    result.ok = true;
    return result;
}

// ---- Differences -----------------------------------------------------------------------

namespace {

QString valueText(const QVariant &value)
{
    // The null test comes before the type switch because a null QVariant can still carry a type,
    // and a null String would otherwise print as an empty pair of quotes. The text null is told
    // apart by its quotes.
    if (value.isNull() || !value.isValid())
        return QStringLiteral("null");
    switch (value.type()) {
    case QVariant::String:
        return QStringLiteral("\"%1\"").arg(value.toString());
    case QVariant::Double:
        // The shortest digits that read back as the same double: 0.1 prints as 0.1, and two finite
        // doubles that sameVariant holds apart by a last digit also print differently.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

// Exact: a change of 1e-13 is a change.
bool sameVariant(const QVariant &a, const QVariant &b)
{
    // Null equals only null. Without this test the numeric comparison below would take a null for
    // 0 and hide a change from null to 0.0.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // One double is enough to compare as numbers, so an integer 2 and a double 2.0 are the same
    // and give no line.
    if (a.type() == QVariant::Double || b.type() == QVariant::Double)
        return a.toDouble() == b.toDouble();
    return a == b;
}

QString rowLabel(const TDXRecord &record)
{
    return QStringLiteral("row %1 (id %2)").arg(record.recNo() + 1).arg(record.id());
}

// Values and expressions of a row that are set, for an inserted or removed row; the id
// stands in the label, so system fields are left out.
QString rowContents(const TDXRecord &record, const TDXTable &table)
{
    QStringList parts;
    for (int f = 0; f < table.fieldCount(); ++f) {
        const FieldDef def = table.fieldDef(f);
        if (def.type == FieldType::Table || def.kind == fkSystem)
            continue;
        // Value and expression are tested separately, so one field may give two parts, such as:
        // Qty = 3, Qty := "1+2".
        if (!record.isNull(def.name))
            parts << QStringLiteral("%1 = %2").arg(def.name, valueText(record.value(def.name)));
        const QString expr = record.expression(def.name);
        if (!expr.isEmpty())
            parts << QStringLiteral("%1 := \"%2\"").arg(def.name, expr);
    }
    return parts.join(QStringLiteral(", "));
}

QString valueChangeLine(const QString &label, const TDXRecord &row, const QString &field,
                        const QVariant &was, const QVariant &now)
{
    // The texts go into a single arg() call, which replaces the places in one pass. With chained
    // calls, a value that itself contains "%5" would be taken for a place to fill.
    return QStringLiteral("%1: %2 %3: %4 -> %5")
        .arg(label, rowLabel(row), field, valueText(was), valueText(now));
}

QString expressionChangeLine(const QString &label, const TDXRecord &row, const QString &field,
                             const QString &was, const QString &now)
{
    return QStringLiteral("%1: %2 %3 := \"%4\" -> \"%5\"")
        .arg(label, rowLabel(row), field, was, now);
}

QString insertLine(const QString &label, const TDXRecord &row, const TDXTable &table)
{
    return QStringLiteral("%1: insert %2: %3").arg(label, rowLabel(row), rowContents(row, table));
}

// Rows are matched by id, so a row that only moved gives no line. The first pass follows the rows
// of after for inserts and changes, the second those of before for removals, which therefore come
// last for the table.
void diffTables(const QString &label, const TDXTable &before, const TDXTable &after,
                QStringList &out)
{
    for (int i = 0; i < after.recordCount(); ++i) {
        const TDXRecord row = after.records(i);
        const TDXRecord old = before.findByID(row.id());
        if (old.isNull()) {
            out << insertLine(label, row, after);
            continue;
        }
        for (int f = 0; f < after.fieldCount(); ++f) {
            const FieldDef def = after.fieldDef(f);
            if (def.type == FieldType::Table)
                continue;
            // Values are fetched by name, so the field may stand at a different index in the two
            // models.
            const QVariant was = old.value(def.name);
            const QVariant now = row.value(def.name);
            if (!sameVariant(was, now))
                out << valueChangeLine(label, row, def.name, was, now);
            const QString wasExpr = old.expression(def.name);
            const QString nowExpr = row.expression(def.name);
            if (wasExpr != nowExpr)
                out << expressionChangeLine(label, row, def.name, wasExpr, nowExpr);
        }
    }
    for (int i = 0; i < before.recordCount(); ++i) {
        const TDXRecord old = before.records(i);
        // The row number and contents come from the old table, as the new one no longer has the
        // row.
        if (after.findByID(old.id()).isNull())
            out << QStringLiteral("%1: remove %2: %3")
                       .arg(label, rowLabel(old), rowContents(old, before));
    }
}

// The same lines as diffTables for the rows the recorder saw change, from its log alone;
// records are never removed, so there are no removals to list.
void recordedTableChanges(const QString &label, const TDXChangeRecorder &recorder,
                          const TDXTable &table, QStringList &out)
{
    recorder.forEachTouched(
        table, [&](const TDXRecord &row, bool created, const QVector<RecordedField> &fields) {
            // A created row gets one line with its contents as they are now, after the steps have
            // finished with it; it has no earlier values to compare.
            if (created) {
                out << insertLine(label, row, table);
                return;
            }
            for (const RecordedField &changed : fields) {
                const FieldDef def = table.fieldDef(changed.field);
                if (def.type == FieldType::Table)
                    continue;
                const TDXField field = row.field(changed.field);
                if (changed.valueSet) {
                    const QVariant now = field.value();
                    // The first value is compared with the present one, so a field set from 5 to 7
                    // and back to 5 gives no line, just as when two models are compared.
                    if (!sameVariant(changed.valueBefore, now))
                        out << valueChangeLine(label, row, def.name, changed.valueBefore, now);
                }
                if (changed.expressionSet) {
                    const QString now = field.expression();
                    if (changed.expressionBefore != now)
                        out << expressionChangeLine(label, row, def.name, changed.expressionBefore,
                                                    now);
                }
            }
        });
}

} // namespace

QStringList recordedChanges(const TDXChangeRecorder &recorder, const TDXModel &model)
{
    QStringList out;
    for (int d = 0; d < model.databaseCount(); ++d) {
        const TDXDatabase db = model.database(d);
        for (int t = 0; t < db.tableCount(); ++t) {
            const TDXTable table = db.table(t);
            // Untouched tables are passed over before a label is built or their rows are looked
            // at.
            if (recorder.touched(table))
                recordedTableChanges(QStringLiteral("%1.%2").arg(db.name(), table.name()), recorder,
                                     table, out);
        }
    }
    return out;
}

QStringList diffModels(const TDXModel &before, const TDXModel &after)
{
    QStringList out;
    for (int d = 0; d < after.databaseCount(); ++d) {
        const TDXDatabase db = after.database(d);
        // Databases and tables are paired by name, not by position, so a different order in the
        // two models is no difference.
        const TDXDatabase oldDb = before.findDatabase(db.name());
        for (int t = 0; t < db.tableCount(); ++t) {
            const TDXTable table = db.table(t);
            const TDXTable oldTable = oldDb.findTable(table.name());
            diffTables(QStringLiteral("%1.%2").arg(db.name(), table.name()), oldTable, table, out);
        }
    }
    return out;
}

} // namespace host
