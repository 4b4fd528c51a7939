// The region's frame extensions and service hooks over small random projects and layouts: a
// sample project and a frame's default layout, changed at random, then the whole life of one
// registered frame of one view, or one business step that calls the region's hooks. Only a
// crash or a sanitizer report is a finding.

#include "fuzz_support.h"

#include "host/app/grid_frame.h"
#include "host/app/service_steps.h"
#include "host/engine/project_file.h"
#include "host/framework/names.h"
#include "host/grid/grid_layout.h"
#include "host/grid/grid_utils.h"
#include "plugin/service_facade.h"
#include "plugin/ui_facade.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Turns each fuzz input into a series of draws that pick a sample project, edit it, and then run
// either one frame of one view or one business step on it. Initialization has to come first,
// because it fills the shared fixtures that both paths reach through a global pointer. Samples are
// kept as bytes and parsed again for each input, so edits made for one input do not carry over to
// the next. Layout bytes are cached the first time a path is drawn.
const QString kData = QStringLiteral(HLJ_SOURCE_DIR "/data");

// What every input starts from, read once.
struct Fixtures {
    QList<QByteArray> samples;         // project files
    QHash<QString, QByteArray> layout; // default layout bytes by path
    std::unique_ptr<AXMHeiLongJiangPluginFacade> views;
    std::unique_ptr<AXMHeiLongJiangServicePluginFacade> services;
};

// Set as the last act of initialization and dereferenced without a test afterwards.
Fixtures *fixtures = nullptr;

// A file that cannot be opened yields the same empty bytes as an empty file, so callers get no
// separate error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An index below count, or -1 when there is nothing to pick.
int index(FuzzedDataProvider &in, int count)
{
    // The provider aborts when a range's minimum exceeds its maximum, so a count of 0 must not
    // reach it as the range 0 to -1.
    return count > 0 ? in.ConsumeIntegralInRange(0, count - 1) : -1;
}

// The list must not be empty, or the range becomes 0 to -1 and the provider aborts. The result
// refers into the list, so a caller that passes a temporary has to copy it at once.
template <class T> const T &pick(FuzzedDataProvider &in, const QList<T> &items)
{
    return items.at(in.ConsumeIntegralInRange<int>(0, items.size() - 1));
}

QString text(FuzzedDataProvider &in)
{
    // Fixed strings give numbers, flags and codes that ten random bytes would rarely spell out.
    static const QStringList pool{QString(),
                                  QStringLiteral("0"),
                                  QStringLiteral("1"),
                                  QStringLiteral("-1"),
                                  QStringLiteral("1.5"),
                                  QStringLiteral("True"),
                                  QStringLiteral("=True"),
                                  QStringLiteral("010101"),
                                  QStringLiteral("57-0-"),
                                  QStringLiteral("黑龙江大庆08"),
                                  QStringLiteral("2010"),
                                  QStringLiteral("2019"),
                                  QStringLiteral("[SS_Amount]*2")};
    if (in.ConsumeBool())
        return pick(in, pool);
    // At most ten bytes, read as UTF-8, so malformed sequences arrive as replacement characters.
    return QString::fromStdString(in.ConsumeRandomLengthString(10));
}

// Mixes types without regard to the field that receives the value, so a number field may get text
// or an invalid variant.
QVariant value(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return QVariant();
    case 1:
        return in.ConsumeIntegralInRange(-3, 200);
    case 2:
        return in.ConsumeIntegral<int>();
    case 3:
        // Drawn between the lowest and highest finite double, so it gives huge magnitudes but no
        // infinity or NaN.
        return in.ConsumeFloatingPoint<double>();
    case 4:
        // Eighths are exact in binary: -1000 gives -125.0 and 3 gives 0.375.
        return in.ConsumeIntegralInRange(-1000, 1000) / 8.0;
    case 5:
        return in.ConsumeBool();
    case 6:
        // Adding one to this as an int overflows, which a random draw would seldom reach.
        return std::numeric_limits<int>::max();
    default:
        return text(in);
    }
}

QList<TDXTable> tablesOf(const TDXModel &model)
{
    QList<TDXTable> tables;
    for (int d = 0; d < model.databaseCount(); ++d) {
        for (int t = 0; t < model.database(d).tableCount(); ++t)
            tables << model.database(d).table(t);
    }
    return tables;
}

// The range runs one past the rows at both ends: with 3 records it draws -1 to 3, and only 0 to 2
// name a row. Callers must therefore expect a record that is not there.
TDXRecord anyRecord(FuzzedDataProvider &in, const TDXModel &model)
{
    const QList<TDXTable> tables = tablesOf(model);
    if (tables.isEmpty())
        return TDXRecord();
    const TDXTable table = pick(in, tables);
    return table.records(in.ConsumeIntegralInRange(-1, table.recordCount()));
}

// A sample project with values, expressions and records changed at random (links may point
// anywhere, parent chains may form cycles).
TDXModel project(FuzzedDataProvider &in)
{
    TDXModel model = host::ProjectFiles::parse(pick(in, fixtures->samples));
    for (int n = in.ConsumeIntegralInRange(0, 12); n > 0; --n) {
        const QList<TDXTable> tables = tablesOf(model);
        if (tables.isEmpty())
            break;
        TDXTable table = pick(in, tables);
        // About one turn in eight adds a record instead of changing one.
        if (in.ConsumeIntegralInRange(0, 7) == 0) {
            TDXRecord record = table.newRecord();
            // The position may equal the record count, which is just after the last row. A refused
            // insert falls back to appending.
            if (!table.insert(in.ConsumeIntegralInRange(0, table.recordCount()), record))
                table.append(record);
            continue;
        }
        // An empty table gives index -1 and so a null record, which the next test skips. That test
        // also rules out a table without fields before one is picked.
        TDXRecord record = table.records(index(in, table.recordCount()));
        if (record.isNull() || table.fieldCount() == 0)
            continue;
        const QString field = table.fieldDef(index(in, table.fieldCount())).name;
        if (in.ConsumeIntegralInRange(0, 5) == 0)
            record.setExpression(field, text(in));
        else
            record.setValue(field, value(in));
    }
    return model;
}

host::ProjectConfig config(FuzzedDataProvider &in, const TDXModel &model)
{
    // Starts from what the project itself says. About half the inputs then overwrite the codes and
    // names independently, so they may contradict each other and the project.
    host::ProjectConfig c = host::projectConfigOf(model);
    if (in.ConsumeBool()) {
        c.kindCode = in.ConsumeIntegralInRange(0, 4);
        c.billStyle = in.ConsumeIntegralInRange(0, 5);
        c.categoryCode = in.ConsumeIntegralInRange(0, 3);
        c.valuationKind = in.ConsumeIntegralInRange(0, 3);
        c.classificationName = text(in);
        c.ruleSetName = text(in);
        c.regionSubKey = text(in);
    }
    // Replaced whether or not the codes were changed, so the project record may come from an
    // unrelated table or be missing.
    c.projectRecord = anyRecord(in, model);
    return c;
}

// The grid's own table where the project lacks it, with a field for each column it binds.
void addRowTable(FuzzedDataProvider &in, TDXModel model, const KMVGridSetting &layout)
{
    // Without a table setting there is no name to give the table, and an existing row table is
    // left as it is.
    if (layout.tableSettings()->count() == 0 || !host::rowTableOf(model, layout).isNull())
        return;
    const KMVTableSetting *setting = layout.tableSettings()->items(0);
    TDXDatabase db = model.findDatabase(pdnBusinessDB);
    if (db.isNull())
        db = model.addDatabase(pdnBusinessDB);
    TDXTable rows = db.addTable(setting->refTableName());
    // The ID field goes in first, which is why the loop that fills values starts at field 1.
    rows.addField({setting->refTableName() + QStringLiteral("ID"),
                   host::FieldType::Integer,
                   host::fkSystem,
                   QString(),
                   false,
                   {}});
    static const host::FieldType types[] = {host::FieldType::Float, host::FieldType::Integer,
                                            host::FieldType::String, host::FieldType::Boolean};
    for (int c = 0; c < layout.colSettings()->count(); ++c) {
        // Field settings are paired with columns by position. A column whose setting is missing or
        // has no edit field, such as one that only displays a product, gets a field named after
        // its identity.
        const KMVCustomFieldSetting *field = setting->fieldSettings()->items(c);
        const QString name = field && !field->editField().isEmpty()
                                 ? field->editField()
                                 : layout.colSettings()->items(c)->identity();
        rows.addField({name,
                       types[in.ConsumeIntegralInRange(0, 3)],
                       host::fkData,
                       QString(),
                       in.ConsumeIntegralInRange(0, 7) == 0,
                       {}});
    }
    // Up to four rows, each cell set about half the time. Once the input runs out, the draws
    // return false and the remaining cells stay unset.
    for (int r = in.ConsumeIntegralInRange(0, 4); r > 0; --r) {
        TDXRecord record = rows.newRecord();
        rows.append(record);
        for (int f = 1; f < rows.fieldCount(); ++f) {
            if (in.ConsumeBool())
                record.setValue(rows.fieldDef(f).name, value(in));
        }
    }
}

// The frame's default layout with columns removed, moved, rebound or added at random.
std::unique_ptr<TDXGridSetting> layout(FuzzedDataProvider &in, const QString &path)
{
    auto it = fixtures->layout.find(path);
    // An unreadable file is cached as empty bytes too, so each path is read once per process.
    if (it == fixtures->layout.end())
        it = fixtures->layout.insert(path, readAll(path));
    // Parsing the cached bytes anew gives this input its own setting to edit. The result may be
    // null, and the caller has to allow for that.
    std::unique_ptr<TDXGridSetting> setting = host::parseGridLayout(it.value());
    if (!setting)
        return setting;
    // The index may equal the column count, one past the last, and a null result is replaced by
    // random text. Edits thus also meet names that may match no column.
    auto column = [&]() {
        const KMVColSetting *col = setting->colSettings()->items(
            in.ConsumeIntegralInRange(0, setting->colSettings()->count()));
        return col ? col->identity() : text(in);
    };
    auto table = [&]() {
        const KMVTableSetting *t = setting->tableSettings()->items(
            in.ConsumeIntegralInRange(0, setting->tableSettings()->count()));
        return t ? t->refTableName() : text(in);
    };
    using Utils = NRTBaseGridSettingUtils;
    // Edits build on each other: the two helpers read the setting as it stands, so a deleted
    // column is no longer offered and an added one can be.
    for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            Utils::deleteColSetting(setting.get(), column());
            break;
        case 1:
            // Both draws may name the same column.
            Utils::moveCol(setting.get(), column(), column());
            break;
        case 2:
            Utils::setColEditField(setting.get(), column(), table(), text(in), text(in));
            break;
        case 3:
            Utils::addColSetting(setting.get(), text(in), text(in), text(in), {table()}, {text(in)},
                                 {text(in)}, in.ConsumeIntegralInRange(0, 2), column(), 0, 0);
            break;
        default:
            Utils::deleteTitleRow(setting.get(), in.ConsumeIntegralInRange(0, 2));
        }
    }
    return setting;
}

QStringList registeredURLs(const IKMVUIPlugin *plugin)
{
    // A null plugin or one of another type fails the cast and yields an empty list, which ends the
    // run early.
    const auto *kmv = dynamic_cast<const KMVUIPlugin *>(plugin);
    return kmv ? kmv->registeredURLs() : QStringList();
}

void runOneFrame(FuzzedDataProvider &in)
{
    const QList<host::ViewSpec> catalog = host::viewCatalog();
    const host::ViewSpec spec = pick(in, catalog);
    TDXModel model = project(in);
    std::unique_ptr<host::HostView> view = host::createView(spec, config(in, model));
    if (!view || !view->createPlugin(fixtures->views.get()))
        return;
    const QStringList urls = registeredURLs(view->plugin());
    if (urls.isEmpty())
        return;
    const QString url = pick(in, urls);
    // Other kinds of frame take no grid layout, so they run with a null setting and default
    // options.
    if (host::frameKindOf(url) != host::FrameKind::Grid) {
        host::runFrame(*view, url, std::unique_ptr<TDXGridSetting>());
        return;
    }
    std::unique_ptr<TDXGridSetting> grid =
        layout(in, host::defaultLayoutPath(kData, url, spec.comparison));
    // The layout has already been edited here, so the added table's fields follow the changed
    // columns. This must also precede the call below, which moves the grid away.
    if (grid && in.ConsumeBool())
        addRowTable(in, model, *grid);
    host::GridFrameOptions options;
    // Drawn without looking at the layout, so the sort column often lies beyond the last one.
    options.sortColumn = in.ConsumeIntegralInRange(-1, 20);
    options.ascending = in.ConsumeBool();
    host::runFrame(*view, url, std::move(grid), options);
}

void runOneStep(FuzzedDataProvider &in)
{
    IKMVServicePluginFacade *facade = fixtures->services.get();
    TDXModel model = project(in);
    const host::ProjectConfig c = config(in, model);
    // Values 0 to 2 run a step that needs no job session and return. The other four fall through
    // to the job steps below.
    switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0:
        // The second project is drawn separately, so the two may come from different samples.
        host::checkNewCompare(facade, model, project(in));
        return;
    case 1: {
        host::BidSession bid(facade, c,
                             in.ConsumeBool() ? host::BidKind::Budget : host::BidKind::Settlement);
        host::checkAddJob(bid, project(in));
        return;
    }
    case 2: {
        host::BidSession bid(facade, c,
                             in.ConsumeBool() ? host::BidKind::Budget : host::BidKind::Settlement);
        host::collectCostAnalysis(bid);
        return;
    }
    default:
        break;
    }
    const host::JobKind kinds[] = {host::JobKind::Budget, host::JobKind::SettlementInsideContract,
                                   host::JobKind::SettlementOutsideContract};
    host::JobSession job(facade, c, kinds[in.ConsumeIntegralInRange(0, 2)]);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        host::transferRecord(job, anyRecord(in, model), anyRecord(in, model));
        return;
    case 1: {
        const TDXRecord row = anyRecord(in, model);
        const int fields = row.table().fieldCount();
        // The index may be one past the last field. With no fields the range is 0 to 0, which the
        // provider still accepts.
        host::setRowFlag(job, row, row.table().fieldDef(in.ConsumeIntegralInRange(0, fields)).name,
                         in.ConsumeBool());
        return;
    }
    case 2:
        host::matchWindowFile(job, in.ConsumeIntegralInRange(-1, 4));
        return;
    default: {
        const QList<TDXTable> tables = tablesOf(model);
        // The empty case is tested first because picking from an empty list aborts.
        host::queryAdjustResource(job, anyRecord(in, model),
                                  tables.isEmpty() ? TDXTable() : pick(in, tables));
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::silenceHost();
    // Translators install into the application, as in the host.
    static QCoreApplication app(*argc, *argv);
    // Static, so the global pointer stays valid for every input. Being constructed after the
    // application, it is destroyed before it, and the facades never outlive the application.
    static Fixtures data;
    for (const QString &folder : {QStringLiteral("/samples"), QStringLiteral("/samples/upgrade")}) {
        const QDir dir(kData + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.TDX")}, QDir::Files)) {
            data.samples << readAll(dir.filePath(name));
            // The parsed model is discarded. A sample that does not load stops the fuzzer at
            // startup, since later parsing does not test for null.
            fuzz::check(!host::ProjectFiles::parse(data.samples.last()).isNull(),
                        "a sample project loads", name.toUtf8());
        }
    }
    // Without samples the first pick would abort with no hint of the cause.
    fuzz::check(!data.samples.isEmpty(), "the sample projects are there");
    data.views = std::make_unique<AXMHeiLongJiangPluginFacade>();
    data.services = std::make_unique<AXMHeiLongJiangServicePluginFacade>(QString());
    fixtures = &data;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // About a quarter of inputs run a step. An empty input draws the minimum everywhere, so it
    // takes the first sample unedited and compares it with a second copy of itself.
    if (in.ConsumeIntegralInRange(0, 3) == 0)
        runOneStep(in);
    else
        runOneFrame(in);
    return 0;
}
