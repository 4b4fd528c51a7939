/*
 * Builds the JSON of a report, a frame or a grid as a tree of QJsonObject values, next to the
 * bytes that the streaming writer makes for the same grid, so that tests can hold one against the
 * other. A report builds its frames in order, and a frame that ran as a grid takes in the grid's
 * members. The render context passes the project, the audit and the grid to compare with down that
 * path. No state is kept between calls.
 */
#include "tests/support/json_oracle.h"

#include "host/app/cell_why.h"
#include "host/app/change_summary.h"
#include "host/app/grid_compare.h"
#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"
#include "host/grid/grid_layout.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace testsupport {

using namespace host;

namespace {

// Pads to eight hexadecimal digits, so a zero alpha stays visible: 0x00ff000a gives #00FF000A.
QString argbTextOf(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// The tree builder reads neither limit nor maxWidth; it walks every row of the body whatever they
// hold.
GridRenderContext allRows(int maxWidth)
{
    GridRenderContext context;
    context.limit = 0;
    context.maxWidth = maxWidth;
    return context;
}

} // namespace

// Works on a finished run and changes nothing in it. A run without a setting is accepted: title
// rows and journal become empty arrays, and the fixed and why members are left out. Members that
// apply only sometimes are omitted rather than written as null or false, so a missing key carries
// meaning.
QJsonObject treeGridJson(const FrameRun &run, const GridRenderContext &context)
{
    const GridBody &body = run.body;
    // Null for a URL that has no entry; caption and gloss are then empty strings, but their keys
    // stay.
    const FrameURL *entry = frameURLEntry(run.frameURL);
    QJsonObject frame{{QStringLiteral("url"), run.frameURL},
                      {QStringLiteral("function"), frameURLFunctionOf(run.frameURL)},
                      {QStringLiteral("caption"), entry ? entry->caption : QString()},
                      {QStringLiteral("gloss"), entry ? entry->gloss : QString()},
                      {QStringLiteral("extension"), run.extensionClass},
                      {QStringLiteral("audit"), context.audit},
                      {QStringLiteral("view"), context.view}};
    if (!run.reorderedTables.isEmpty())
        frame.insert(QStringLiteral("reorderedTables"),
                     QJsonArray::fromStringList(run.reorderedTables));
    // Three cases stay distinct: no master frame leaves out both keys, a master frame without a
    // current record gives a null masterRecord, and otherwise the record is named by table and id.
    if (!run.masterFrame.isEmpty()) {
        frame.insert(QStringLiteral("masterFrame"), run.masterFrame);
        frame.insert(
            QStringLiteral("masterRecord"),
            body.master.isNull()
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QJsonObject{{QStringLiteral("table"), body.master.table().name()},
                                         {QStringLiteral("id"), body.master.id()}}));
    }
    QJsonArray columns;
    for (const GridColumn &c : body.columns) {
        QJsonObject o{{QStringLiteral("identity"), c.identity},
                      {QStringLiteral("caption"), c.caption},
                      {QStringLiteral("visible"), c.visible},
                      {QStringLiteral("width"), c.width},
                      {QStringLiteral("alignment"), c.alignment}};
        // Zero decimals is a real setting and is written; only a negative number means none.
        if (c.decimals >= 0)
            o.insert(QStringLiteral("decimals"), c.decimals);
        // Compares the column's own index, not its place in this list: with two fixed columns,
        // indexes 0 and 1 are marked.
        if (run.setting && c.index < run.setting->fixedEditCols())
            o.insert(QStringLiteral("fixed"), true);
        if (c.change != ColumnChange::None)
            o.insert(QStringLiteral("change"), c.change == ColumnChange::Added
                                                   ? QStringLiteral("added")
                                                   : QStringLiteral("changed"));
        columns.append(o);
    }
    QJsonArray titleRows;
    if (run.setting) {
        for (const TitleRow &row : run.setting->titleRows()) {
            QJsonArray groups;
            for (const TitleGroup &g : row.groups)
                groups.append(QJsonObject{
                    {QStringLiteral("caption"), g.caption},
                    {QStringLiteral("columns"), QJsonArray::fromStringList(g.columns)}});
            // The merged set is searched by lower-case identity. Walking the columns instead of
            // the set yields column order and the original spelling, and drops merged identities
            // that have no column here.
            QStringList vertical;
            for (const GridColumn &c : body.columns) {
                if (row.verticallyMerged.contains(c.identity.toLower()))
                    vertical << c.identity;
            }
            titleRows.append(
                QJsonObject{{QStringLiteral("groups"), groups},
                            {QStringLiteral("vertical"), QJsonArray::fromStringList(vertical)}});
        }
    }
    const HostCells host(context.compareTo);
    QJsonArray rows;
    for (int r = 0; r < body.rows.size(); ++r) {
        const GridRow &row = body.rows[r];
        // Looked up once per row, since the cells below all compare against the same host row.
        const int hostRow = host.rowOf(row);
        QJsonObject cells;
        for (int c = 0; c < body.columns.size(); ++c) {
            const GridCell &cell = body.cell(r, c);
            // A cell in error and a cell without a value both give a null value; the text still
            // comes from cellText, so the two can differ there.
            QJsonObject o{{QStringLiteral("text"), cellText(body.columns[c], cell)},
                          {QStringLiteral("value"), cell.error || !cell.value.isValid()
                                                        ? QJsonValue(QJsonValue::Null)
                                                        : QJsonValue::fromVariant(cell.value)},
                          {QStringLiteral("source"), cellSourceName(cell.source)}};
            // Cells read straight from a field need no explanation. For the others an empty
            // explanation leaves the key out.
            if (cell.source != CellSource::Field && run.setting) {
                const QString why = explainCell(*run.setting, body, r, c);
                if (!why.isEmpty())
                    o.insert(QStringLiteral("why"), why);
            }
            QString hostText;
            const int hostColumn = host.columnOf(body.columns[c]);
            // A negative column means the host grid has no such column, so the cell is not
            // compared at all. The call also fills hostText, which is used only when it reports a
            // difference.
            if (hostColumn >= 0 &&
                host.differsAt(hostRow, hostColumn, body.columns[c], cell, &hostText)) {
                const GridCell &hostCell = host.cell(hostRow, hostColumn);
                o.insert(QStringLiteral("differs"), true);
                o.insert(QStringLiteral("hostText"), hostText);
                o.insert(QStringLiteral("hostValue"),
                         hostCell.error || !hostCell.value.isValid()
                             ? QJsonValue(QJsonValue::Null)
                             : QJsonValue::fromVariant(hostCell.value));
            }
            if (cell.font.set)
                o.insert(QStringLiteral("font"),
                         QJsonObject{{QStringLiteral("styles"), cell.font.styles},
                                     {QStringLiteral("color"), argbTextOf(cell.font.color)}});
            // Keyed by identity, so a second column with the same identity would replace the first
            // one's cell. The object does not keep column order; the columns array does.
            cells.insert(body.columns[c].identity, o);
        }
        rows.append(QJsonObject{{QStringLiteral("table"), row.table},
                                {QStringLiteral("id"), row.id},
                                {QStringLiteral("level"), row.level},
                                {QStringLiteral("cells"), cells}});
    }
    QJsonArray errors;
    for (const GridFault &f : body.errors) {
        QJsonObject o{{QStringLiteral("column"), f.column},
                      {QStringLiteral("table"), f.table},
                      {QStringLiteral("text"), f.text},
                      {QStringLiteral("message"), f.message}};
        // Position 0 is valid and is written; a negative one means that no position is known.
        if (f.position >= 0)
            o.insert(QStringLiteral("position"), f.position);
        errors.append(o);
    }
    return QJsonObject{
        {QStringLiteral("frame"), frame},
        {QStringLiteral("project"), context.project},
        {QStringLiteral("columns"), columns},
        {QStringLiteral("titleRows"), titleRows},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("journal"),
         run.setting ? journalToJson(run.setting->journal()) : QJsonArray()},
        {QStringLiteral("errors"), errors},
    };
}

// The order of the checks matters: a failed run is settled first, then the kinds without a grid,
// and only what remains reaches treeGridJson. Each early return still carries the five members set
// at the top.
static QJsonObject treeFrameJson(const ReportFrame &frame, const GridRenderContext &context)
{
    const FrameRun &run = frame.run;
    QJsonObject object{{QStringLiteral("view"), frame.view},
                       {QStringLiteral("function"), frameURLFunctionOf(run.frameURL)},
                       {QStringLiteral("caption"), frameCaption(run.frameURL)},
                       {QStringLiteral("url"), run.frameURL},
                       {QStringLiteral("extension"), run.extensionClass}};
    // A failed run shows its error and none of its partial results.
    if (!run.ok()) {
        object.insert(QStringLiteral("error"), run.error);
        return object;
    }
    if (run.kind == FrameKind::WorkSpace) {
        QJsonObject entries;
        for (const auto &entry : run.toolBar)
            entries.insert(entry.first, entry.second);
        object.insert(QStringLiteral("toolBar"), entries);
        return object;
    }
    if (run.kind == FrameKind::Option) {
        QJsonObject options;
        for (const auto &option : run.options)
            options.insert(option.first, QJsonValue::fromVariant(option.second));
        object.insert(QStringLiteral("options"), options);
        return object;
    }
    // An array of heading and items keeps the order of the summary, which an object keyed by
    // heading would lose.
    QJsonArray changes;
    for (const auto &group : summarizeFrameChanges(run))
        changes.append(
            QJsonObject{{QStringLiteral("heading"), group.first},
                        {QStringLiteral("items"), QJsonArray::fromStringList(group.second)}});
    object.insert(QStringLiteral("changes"), changes);
    // Copied because the caller passes the same context for every frame; setting compareTo on the
    // original would carry one frame's host grid over to the next.
    GridRenderContext compared = context;
    if (frame.host.setting)
        compared.compareTo = &frame.host.body;
    const QJsonObject grid = treeGridJson(run, compared);
    // The grid's members land beside the frame's own, not nested. The two sets of names do not
    // overlap, so nothing set above is replaced.
    for (auto it = grid.begin(); it != grid.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The view and frame pointers are dereferenced unchecked, so neither list may hold a null. Views,
// rules and frames keep the order they are given in.
QJsonObject treeReportJson(const ReportRequest &request,
                           const QList<std::shared_ptr<ReportFrame>> &frames)
{
    QJsonArray views;
    for (const ViewSpec *spec : request.views)
        views.append(QJsonObject{{QStringLiteral("audit"), spec->auditName},
                                 {QStringLiteral("view"), spec->viewName}});
    QJsonArray rules;
    for (const auto &rule : request.rules)
        rules.append(QJsonObject{{QStringLiteral("rule"), rule.first},
                                 {QStringLiteral("answer"), rule.second}});
    GridRenderContext context = allRows(0);
    // Grids get the bare file name, while the report's own project member keeps the path as
    // requested: /a/b.x gives b.x in each grid. The context's view stays at its default here; the
    // frame's view is written by treeFrameJson.
    context.project = QFileInfo(request.projectPath).fileName();
    context.audit = request.audit;
    QJsonArray frameList;
    for (const auto &frame : frames)
        frameList.append(treeFrameJson(*frame, context));
    return QJsonObject{{QStringLiteral("project"), request.projectPath},
                       {QStringLiteral("audit"), request.audit},
                       {QStringLiteral("auditSource"), request.auditSource},
                       {QStringLiteral("views"), views},
                       {QStringLiteral("rules"), rules},
                       {QStringLiteral("frames"), frameList}};
}

// The members must be collected before the document is made from them; the bytes come back
// unparsed, so exact output can be checked too.
QByteArray streamedGridJson(const FrameRun &run, const GridRenderContext &context)
{
    JsonMembers members;
    addGridJson(&members, run, context);
    return jsonDocumentBytes(&members);
}

// Parsing drops spacing and member order, leaving only content to compare with treeGridJson. Bytes
// that are not valid JSON give an empty object instead of an error.
QJsonObject gridJsonOf(const FrameRun &run, const GridRenderContext &context)
{
    return QJsonDocument::fromJson(streamedGridJson(run, context)).object();
}

} // namespace testsupport
