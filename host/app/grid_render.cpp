/*
 * Turns one frame's grid into tab-separated text, JSON members and HTML, from a header alone to a
 * whole page. The HTML path lays out the header cells, drafts each row's cells as bytes, and then
 * lets a section pick its columns from those bytes, so that several sections can share one draft.
 * Explanations of cells are gathered while drafting and numbered only when a section writes them,
 * which is why the list of notes follows the rows. JSON rows are streamed member by member in
 * sorted key order. Where another grid is given for comparison, both JSON and HTML look up its
 * matching row and column and mark the cells that differ.
 */
#include "host/app/grid_render.h"

#include "host/app/cell_why.h"
#include "host/app/grid_marks.h"
#include "host/app/grid_compare.h"
#include "host/app/grid_export.h"
#include "host/app/grid_print.h"
#include "host/app/grid_text.h"
#include "host/app/tool_language.h"
#include "host/framework/frame_urls.h"

#include "host/grid/grid_events.h"
#include "host/grid/grid_layout.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace host {

namespace {

// A limit of zero or less means no limit; a limit above the row count gives the row count.
int shownRows(const FrameRun &run, const GridRenderContext &context)
{
    const int all = run.body.rows.size();
    return context.limit > 0 ? std::min(all, context.limit) : all;
}

QString csvField(const QString &text, QChar separator)
{
    // Tab-separated fields are not quoted, so a tab or line feed inside a value would shift the
    // columns or split the row. Both become spaces and carriage returns vanish: "a\r\nb" comes out
    // as "a b".
    if (separator == QLatin1Char('\t')) {
        QString t = text;
        t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t.remove(QLatin1Char('\r'));
    }
    return csvQuoted(text);
}

QString rawText(const QVariant &value)
{
    // Null and invalid values give an empty field, so they look the same as an empty string here.
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.userType() == QMetaType::Double)
        return floatToStr(value.toDouble());
    return value.toString();
}

template <class Line> void separatedLines(const FrameRun &run, QChar separator, Line line)
{
    // Each visible column gives two fields, the text as displayed and the raw value under the name
    // with ".value". The line callback gets one finished line at a time, line feed included. The
    // rows are not cut by a render limit.
    const GridBody &body = run.body;
    const QVector<int> visible = body.visibleColumns();
    QStringList header{QStringLiteral("table"), QStringLiteral("id"), QStringLiteral("level")};
    for (int c : visible) {
        header << csvField(body.columns[c].identity, separator)
               << csvField(body.columns[c].identity + QStringLiteral(".value"), separator);
    }
    line(header.join(separator) + QLatin1Char('\n'));
    for (int r = 0; r < body.rows.size(); ++r) {
        const GridRow &row = body.rows[r];
        QStringList fields{csvField(row.table, separator), QString::number(row.id),
                           QString::number(row.level)};
        for (int c : visible) {
            const GridCell &cell = body.cell(r, c);
            fields << csvField(cellText(body.columns[c], cell, false), separator)
                   << csvField(rawText(cell.value), separator);
        }
        line(fields.join(separator) + QLatin1Char('\n'));
    }
}

QString argbText(quint32 argb)
{
    // Alpha comes first and is kept even when opaque, so the result has eight digits: 0xFF00aa10
    // gives "#FF00AA10".
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

QString cssColor(quint32 argb)
{
    // An opaque colour takes the short form; otherwise alpha is scaled from 0..255 to 0..1 with
    // two decimals: 0x80FF0000 gives "rgba(255,0,0,0.50)".
    const int a = int((argb >> 24) & 0xFF);
    const QString rgb = QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return a == 0xFF ? rgb
                     : QStringLiteral("rgba(%1,%2,%3,%4)")
                           .arg((argb >> 16) & 0xFF)
                           .arg((argb >> 8) & 0xFF)
                           .arg(argb & 0xFF)
                           .arg(a / 255.0, 0, 'f', 2);
}

QString fontCss(const CellFont &font)
{
    // An unset font adds nothing, so the cell keeps the stylesheet's colour and weight.
    if (!font.set)
        return QString();
    QString css = QStringLiteral("color:") + cssColor(font.color) + QLatin1Char(';');
    // The styles are bits: 1 bold, 2 italic, 4 underline, 8 strike-through. A value of 13 is 1 + 4
    // + 8: bold, underlined and struck through.
    if (font.styles & 1)
        css += QStringLiteral("font-weight:bold;");
    if (font.styles & 2)
        css += QStringLiteral("font-style:italic;");
    // Both lines go into a single text-decoration, because a second declaration of the property
    // would replace the first.
    QStringList lines;
    if (font.styles & 4)
        lines << QStringLiteral("underline");
    if (font.styles & 8)
        lines << QStringLiteral("line-through");
    if (!lines.isEmpty())
        css += QStringLiteral("text-decoration:") + lines.join(QLatin1Char(' ')) + QLatin1Char(';');
    return css;
}

QString alignClass(const GridColumn &column, const GridCell &cell)
{
    // Left alignment needs no class, as it is what a table cell has by default.
    switch (cellAlignment(column, cell)) {
    case haRight:
        return QStringLiteral("r");
    case haCenter:
        return QStringLiteral("c");
    default:
        return QString();
    }
}

// The heading of a standalone section: the frame, its extension and the master record.
QString sectionTitle(const FrameRun &run)
{
    // Both texts are filled in by one arg call, so a "%1" or "%2" inside the heading is not taken
    // for a placeholder.
    QString html = QStringLiteral("<h2>%1</h2>\n%2")
                       .arg(frameHeadingHtml(run.frameURL),
                            frameIntegratorHtml(run.frameURL, run.extensionClass));
    const TDXRecord &master = run.body.master;
    if (!master.isNull())
        html += QStringLiteral("<p>Details of %1 record %2 (current in %3)</p>\n")
                    .arg(master.table().name().toHtmlEscaped())
                    .arg(master.id())
                    .arg(frameCaption(run.masterFrame).toHtmlEscaped());
    return html;
}

// The colgroup and thead of a grid: title rows over the caption row. A merged title cell names
// the columns beneath it, so a reader of the DOM can check each merge.
void appendHeaderHtml(QString &html, const GridHeader &h, const GridBody &body)
{
    // Room for the shortest form of every cell, so a large header is not copied as it grows.
    html.reserve(html.size() + 32 * h.columns.size() + 24 * h.cells.size() + 12 * h.rows);
    html += QLatin1String("<colgroup>");
    for (int c : h.columns)
        html += QStringLiteral("<col style=\"width:%1px\">").arg(body.columns[c].width);
    html += QStringLiteral("</colgroup>\n<thead>\n");
    // The index moves forward only, so the cells must be sorted by row. A cell of an earlier row
    // met too late would match no further row, and it and the cells after it would be missing.
    int next = 0; // the cells come by row
    for (int r = 0; r < h.rows; ++r) {
        html += QStringLiteral("<tr>");
        for (; next < h.cells.size() && h.cells.at(next).row == r; ++next) {
            const GridHeaderCell &cell = h.cells.at(next);
            html += QStringLiteral("<th");
            if (cell.colSpan > 1)
                html += QStringLiteral(" colspan=\"%1\"").arg(cell.colSpan);
            if (cell.rowSpan > 1)
                html += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan);
            // Three kinds of cell: a column's own caption, which carries its identity and any
            // change mark; a group over columns; and a plain title cell over a column without a
            // group.
            if (cell.column >= 0) {
                const GridColumn &col = body.columns[cell.column];
                html += QStringLiteral(" data-column=\"%1\"").arg(col.identity.toHtmlEscaped());
                if (col.change != ColumnChange::None) {
                    const Mark mark =
                        col.change == ColumnChange::Added ? Mark::AddedColumn : Mark::ChangedColumn;
                    html += QStringLiteral(" class=\"%1\" title=\"%2\"")
                                .arg(QString::fromLatin1(markStyle(mark).key),
                                     markLabel(mark).toHtmlEscaped());
                }
            } else if (cell.group) {
                QStringList members;
                // cell.col counts places in the header, whereas cell.column is already an index
                // into body.columns. The group's members therefore go through h.columns first.
                for (int c = cell.col; c < cell.col + cell.colSpan; ++c)
                    members << body.columns[h.columns[c]].identity;
                html += QStringLiteral(" class=\"group\" data-columns=\"%1\"")
                            .arg(members.join(QLatin1Char(' ')).toHtmlEscaped());
            } else {
                html += QStringLiteral(" class=\"title\"");
            }
            html += QLatin1Char('>');
            // The HTML escaping comes last, so nothing in the caption or in what escapeControls
            // puts there can act as markup.
            html += escapeControls(cell.text).toHtmlEscaped();
            html += QLatin1String("</th>");
        }
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</thead>\n");
}

} // namespace

GridHeader gridHeader(const KMVGridSetting &setting, const GridBody &body)
{
    // Cells are placed from left to right, row by row, and taken marks the places an earlier cell
    // already covers. For one title row over A, B and C, with A merged downwards and B and C in
    // one group, the first row gets A with rowSpan 2 and the group with colSpan 2, and the second
    // row gets the captions of B and C. appendHeaderHtml relies on this order.
    GridHeader h;
    h.columns = body.visibleColumns();
    const int titleRows = setting.titleRows().size();
    // The title rows and one caption row beneath them, so a grid without title rows still has a
    // header of one row.
    h.rows = titleRows + 1;
    const int n = h.columns.size();
    QVector<QVector<bool>> taken(h.rows, QVector<bool>(n, false));
    // The two forms serve different lookups: verticallyMerged is searched by lower-case name,
    // titleGroupsOf by case-folded name.
    QVector<QString> lowerIds(n), foldedIds(n);
    for (int c = 0; c < n; ++c) {
        const QString &identity = body.columns[h.columns[c]].identity;
        lowerIds[c] = identity.toLower();
        foldedIds[c] = identity.toCaseFolded();
    }
    QVector<const TitleGroup *> groups;
    for (int r = 0; r < titleRows; ++r) {
        const TitleRow &row = setting.titleRows().at(r);
        titleGroupsOf(row, foldedIds, &groups);
        const auto merged = [&](int c) { return row.verticallyMerged.contains(lowerIds.at(c)); };
        for (int c = 0; c < n; ++c) {
            if (taken[r][c])
                continue;
            GridHeaderCell cell;
            cell.row = r;
            cell.col = c;
            // Merging downwards wins over a group: the column gets its caption here, and the
            // group's span stops in front of it.
            if (merged(c)) {
                cell.text = body.columns[h.columns[c]].caption;
                // The cell reaches down through the caption row. With two title rows h.rows is 3,
                // so a column merged in the first gets rowSpan 3 and one merged in the second gets
                // 2.
                cell.rowSpan = h.rows - r;
                cell.column = h.columns[c];
            } else if (const TitleGroup *group = groups.at(c)) {
                cell.text = group->caption;
                cell.group = true;
                // The span grows over neighbours that belong to the same group object, so two
                // groups with equal captions stay apart. A group whose columns are not adjacent on
                // screen appears as several cells with the same caption.
                while (c + cell.colSpan < n && !taken[r][c + cell.colSpan] &&
                       groups.at(c + cell.colSpan) == group && !merged(c + cell.colSpan))
                    ++cell.colSpan;
            }
            // A column with neither a merge nor a group still gets an empty cell of its own;
            // without it the cells to its right would slide left.
            for (int rr = r; rr < r + cell.rowSpan; ++rr) {
                for (int cc = c; cc < c + cell.colSpan; ++cc)
                    taken[rr][cc] = true;
            }
            h.cells << cell;
        }
    }
    // Columns merged downwards already show their caption here through their rowSpan; a second
    // cell would push the row out of line.
    for (int c = 0; c < n; ++c) {
        if (!taken[titleRows][c]) {
            GridHeaderCell cell;
            cell.text = body.columns[h.columns[c]].caption;
            cell.row = titleRows;
            cell.col = c;
            cell.column = h.columns[c];
            h.cells << cell;
        }
    }
    return h;
}

QString renderGridText(const FrameRun &run, const GridRenderContext &context)
{
    return renderGridTextBlocks(run, context);
}

QString renderGridTsv(const FrameRun &run)
{
    QString out;
    // The same line maker serves the string and the stream, so the two outputs cannot drift apart.
    separatedLines(run, QLatin1Char('\t'), [&out](const QString &line) { out += line; });
    return out;
}

void writeGridTsv(ChunkWriter &out, const FrameRun &run)
{
    separatedLines(run, QLatin1Char('\t'), [&out](const QString &line) { out.appendUtf8(line); });
}

namespace {

QJsonObject frameJson(const FrameRun &run, const GridRenderContext &context)
{
    const GridBody &body = run.body;
    // A URL without an entry still gives the caption and gloss members, as empty strings.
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
    // A detail frame names its master even when no record is current: masterRecord is then null. A
    // frame without a master has neither member.
    if (!run.masterFrame.isEmpty()) {
        frame.insert(QStringLiteral("masterFrame"), run.masterFrame);
        frame.insert(
            QStringLiteral("masterRecord"),
            body.master.isNull()
                ? QJsonValue(QJsonValue::Null)
                : QJsonValue(QJsonObject{{QStringLiteral("table"), body.master.table().name()},
                                         {QStringLiteral("id"), body.master.id()}}));
    }
    return frame;
}

QJsonArray columnsJson(const FrameRun &run)
{
    QJsonArray columns;
    // The setting's first fixedEditCols columns stay at the left while the grid scrolls.
    const int fixed = run.setting ? run.setting->fixedEditCols() : 0;
    // Hidden columns are listed as well and told apart by "visible".
    for (const GridColumn &c : run.body.columns) {
        QJsonObject o{{QStringLiteral("identity"), c.identity},
                      {QStringLiteral("caption"), c.caption},
                      {QStringLiteral("visible"), c.visible},
                      {QStringLiteral("width"), c.width},
                      {QStringLiteral("alignment"), c.alignment}};
        // A negative count stands for no decimals setting, and the member is left out.
        if (c.decimals >= 0)
            o.insert(QStringLiteral("decimals"), c.decimals);
        if (c.index < fixed)
            o.insert(QStringLiteral("fixed"), true);
        if (c.change != ColumnChange::None)
            o.insert(QStringLiteral("change"), c.change == ColumnChange::Added
                                                   ? QStringLiteral("added")
                                                   : QStringLiteral("changed"));
        columns.append(o);
    }
    return columns;
}

QJsonArray titleRowsJson(const FrameRun &run)
{
    QJsonArray titleRows;
    // The title rows belong to the setting, so a run without one gives an empty array.
    if (!run.setting)
        return titleRows;
    for (const TitleRow &row : run.setting->titleRows()) {
        QJsonArray groups;
        for (const TitleGroup &g : row.groups)
            groups.append(
                QJsonObject{{QStringLiteral("caption"), g.caption},
                            {QStringLiteral("columns"), QJsonArray::fromStringList(g.columns)}});
        QStringList vertical;
        // verticallyMerged is matched in lower case. Walking the columns gives the names in column
        // order, in the spelling the columns array uses, and leaves out names that match no
        // column.
        for (const GridColumn &c : run.body.columns) {
            if (row.verticallyMerged.contains(c.identity.toLower()))
                vertical << c.identity;
        }
        titleRows.append(
            QJsonObject{{QStringLiteral("groups"), groups},
                        {QStringLiteral("vertical"), QJsonArray::fromStringList(vertical)}});
    }
    return titleRows;
}

// The columns in the order a row's cells object keys them; of columns sharing an identity the
// last one's cell stands.
QVector<int> cellKeyOrder(const GridBody &body)
{
    QVector<int> order(body.columns.size());
    for (int c = 0; c < order.size(); ++c)
        order[c] = c;
    // The sort must be stable: among equal identities the body's order survives, so the end of
    // each run is the last such column. For the identities B, A, A the order becomes 1, 2, 0 and
    // the result 2, 0. Without the filter a cells object would hold the same key twice.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return body.columns[a].identity < body.columns[b].identity;
    });
    QVector<int> unique;
    for (int i = 0; i < order.size(); ++i) {
        if (i + 1 < order.size() &&
            body.columns[order[i + 1]].identity == body.columns[order[i]].identity)
            continue;
        unique << order[i];
    }
    return unique;
}

// A cell's value as a JSON value: the common types straight from the variant; what QJsonValue
// makes of them is the same.
void writeValueJson(JsonStream &out, const GridCell &cell)
{
    const QVariant &value = cell.value;
    // A cell in error has no usable value, so it is written as null just like an empty one; the
    // "text" member is written separately.
    if (cell.error || !value.isValid())
        out.null();
    else if (value.userType() == QMetaType::Double)
        out.number(*static_cast<const double *>(value.constData()));
    else if (value.userType() == QMetaType::QString)
        out.string(*static_cast<const QString *>(value.constData()));
    else if (value.userType() == QMetaType::Int || value.userType() == QMetaType::LongLong)
        out.integer(value.toLongLong());
    else
        out.value(QJsonValue::fromVariant(value));
}

// The host's own grid beside the region's: a cell whose text differs from the host's cell of
// the same row and column says so and carries the host's text and value.
struct HostSide {
    // Borrowed pointers: the lookup and the column list must outlive this struct. With no grid to
    // compare, cells is null and columns is not read.
    const HostCells *cells = nullptr;
    int row = -1;
    const QVector<int> *columns = nullptr; // per column of the body, the host's column or -1
};

// Members in key order: differs, font, hostText, hostValue, source, text, value, why.
void writeCellJson(JsonStream &out, const FrameRun &run, int r, int c, const HostSide &host)
{
    // The stream keeps the order of the calls, so a new member has to be written at its
    // alphabetical place and not at the end.
    const GridBody &body = run.body;
    const GridCell &cell = body.cell(r, c);
    out.beginObject();
    QString hostText;
    // Without a grid to compare, hostColumn is -1 and the test below stops before it would use the
    // null pointer.
    const int hostColumn = host.cells ? host.columns->at(c) : -1;
    const bool differs = hostColumn >= 0 && host.cells->differsAt(host.row, hostColumn,
                                                                  body.columns[c], cell, &hostText);
    if (differs) {
        out.key(QLatin1String("differs"));
        out.value(QJsonValue(true));
    }
    if (cell.font.set) {
        out.key(QLatin1String("font"));
        out.beginObject();
        out.key(QLatin1String("color"));
        out.string(argbText(cell.font.color));
        out.key(QLatin1String("styles"));
        out.integer(cell.font.styles);
        out.endObject();
    }
    if (differs) {
        out.key(QLatin1String("hostText"));
        out.string(hostText);
        out.key(QLatin1String("hostValue"));
        // Reached only after differsAt reported a difference, and it uses the same row and column
        // as that call.
        writeValueJson(out, host.cells->cell(host.row, hostColumn));
    }
    out.key(QLatin1String("source"));
    out.string(cellSourceName(cell.source));
    out.key(QLatin1String("text"));
    out.string(cellText(body.columns[c], cell));
    out.key(QLatin1String("value"));
    writeValueJson(out, cell);
    // Plain field values need no explanation. The setting is tested because explainCell takes it
    // by reference.
    if (cell.source != CellSource::Field && run.setting) {
        const QString why = explainCell(*run.setting, body, r, c);
        if (!why.isEmpty()) {
            out.key(QLatin1String("why"));
            out.string(why);
        }
    }
    out.endObject();
}

// Members in key order: cells, id, level, table.
void writeRowsJson(JsonStream &out, const FrameRun &run, const GridBody *compareTo)
{
    // Rows go out one at a time and the render limit is not applied. Column keys are encoded once
    // ahead of the loop, since each row repeats them.
    const GridBody &body = run.body;
    const QVector<int> keys = cellKeyOrder(body);
    QVector<QByteArray> encodedKeys;
    for (int c : keys)
        encodedKeys << JsonStream::encodedKey(body.columns[c].identity);
    const HostCells hostCells(compareTo);
    QVector<int> hostColumns(body.columns.size(), -1);
    // Matching columns are found once for the whole grid, while the matching row is looked up
    // again for each row below.
    for (int c = 0; c < hostColumns.size(); ++c)
        hostColumns[c] = hostCells.columnOf(body.columns[c]);
    HostSide host;
    if (compareTo) {
        host.cells = &hostCells;
        host.columns = &hostColumns;
    }
    out.beginArray();
    for (int r = 0; r < body.rows.size(); ++r) {
        const GridRow &row = body.rows[r];
        host.row = compareTo ? hostCells.rowOf(row) : -1;
        out.beginObject();
        out.key(QLatin1String("cells"));
        out.beginObject();
        for (int k = 0; k < keys.size(); ++k) {
            out.key(encodedKeys[k]);
            writeCellJson(out, run, r, keys[k], host);
        }
        out.endObject();
        out.key(QLatin1String("id"));
        out.integer(row.id);
        out.key(QLatin1String("level"));
        out.integer(row.level);
        out.key(QLatin1String("table"));
        out.string(row.table);
        out.endObject();
    }
    out.endArray();
}

// Members in key order: column, message, position, table, text.
void writeErrorsJson(JsonStream &out, const GridBody &body)
{
    out.beginArray();
    for (const GridFault &f : body.errors) {
        out.beginObject();
        out.key(QLatin1String("column"));
        out.string(f.column);
        out.key(QLatin1String("message"));
        out.string(f.message);
        // A fault without a place in its text has a negative position, and the member is left out
        // so that it is not read as an offset.
        if (f.position >= 0) {
            out.key(QLatin1String("position"));
            out.integer(f.position);
        }
        out.key(QLatin1String("table"));
        out.string(f.table);
        out.key(QLatin1String("text"));
        out.string(f.text);
        out.endObject();
    }
    out.endArray();
}

} // namespace

void addGridJson(JsonMembers *members, const FrameRun &run, const GridRenderContext &context)
{
    members->add(QStringLiteral("frame"), frameJson(run, context));
    members->add(QStringLiteral("project"), context.project);
    members->add(QStringLiteral("columns"), columnsJson(run));
    members->add(QStringLiteral("titleRows"), titleRowsJson(run));
    // Rows and errors are added as functions and not as finished values, so a large grid need not
    // be held as JSON. Each keeps a reference to the run, and the rows also a pointer to the
    // compared grid, so both must live until the functions have been called. The context itself
    // may go sooner, as only its pointer is copied.
    members->add(QStringLiteral("rows"), [&run, compareTo = context.compareTo](JsonStream &out) {
        writeRowsJson(out, run, compareTo);
    });
    members->add(QStringLiteral("journal"),
                 run.setting ? journalToJson(run.setting->journal()) : QJsonArray());
    members->add(QStringLiteral("errors"),
                 [&run](JsonStream &out) { writeErrorsJson(out, run.body); });
}

QString gridHtmlStyle()
{
    // The layout rules must stay last: their print rule for wrapping cells has the same
    // specificity as the nowrap rule here, and the later one wins. Set the other way round, long
    // texts would not wrap on paper.
    return QStringLiteral("body{font-family:\"Noto Sans CJK SC\",\"Noto "
                          "Sans\",sans-serif;margin:1.5em;color:#222}\n"
                          "h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}\n"
                          "table.grid{border-collapse:collapse;margin:.5em 0;font-size:.9em}\n"
                          "table.grid th,table.grid td{border:1px solid #888;padding:2px 6px;"
                          "white-space:nowrap}\n"
                          "table.grid th{background:#e8ecf2;font-weight:600;text-align:center}\n"
                          "table.grid td.r{text-align:right}table.grid td.c{text-align:center}\n"
                          "table.grid td.error{color:#b00020;font-weight:bold}\n"
                          ".legend{font-size:.85em;color:#444}.legend span{display:inline-block;"
                          "border:1px solid #888;padding:0 6px;margin-right:1em}\n") +
           marksCss() + QStringLiteral(".faults{color:#b00020}.more{font-style:italic}\n") +
           gridLayoutCss();
}

namespace {

// A text's UTF-8 (as QString::toUtf8 makes it), HTML-escaped as QString::toHtmlEscaped escapes.
void appendHtml(std::string &out, const QString &text)
{
    // Works straight from UTF-16 to bytes, without a temporary string for each text. Double quotes
    // are escaped too, so the result fits both between tags and inside the double-quoted
    // attributes written below.
    const QChar *at = text.constData();
    const QChar *end = at + text.size();
    while (at < end) {
        const char16_t u = at->unicode();
        if (u < 0x80) {
            switch (u) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += char(u);
            }
            ++at;
        } else if (u < 0x800) {
            // Two bytes hold 5 + 6 bits: the middle dot U+00B7 becomes C2 B7.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
            ++at;
        } else if (QChar::isHighSurrogate(u) && at + 1 < end && at[1].isLowSurrogate()) {
            // A pair forms one character of four bytes: D840 DC00 is U+20000 and becomes F0 A0 80
            // 80. This test must come before the one for a lone surrogate, which would otherwise
            // turn both halves into question marks.
            const char32_t c = QChar::surrogateToUcs4(u, at[1].unicode());
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
            at += 2;
        } else if (QChar::isSurrogate(u)) {
            // Half a pair has no UTF-8 form; encoding it as three bytes would make the page
            // invalid.
            out += '?';
            ++at;
        } else {
            // Three bytes hold 4 + 6 + 6 bits: U+2726 becomes E2 9C A6.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
            ++at;
        }
    }
}

void appendNumber(std::string &out, qint64 n)
{
    // The longest 64-bit number, -9223372036854775808, takes 20 characters and the closing zero,
    // so the buffer cannot overflow.
    char digits[24];
    const int size = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    out.append(digits, size_t(size));
}

// One cell as drafted: "<td ..." up to its note, and ">text</td>".
struct DraftCell {
    // Byte lengths of the two halves. The cut falls where a data-note attribute can be put in,
    // because a note's number depends on the section and is not known while drafting.
    quint32 open = 0;
    quint32 close = 0;
    int note = -1; // into the grid's distinct explanations
};

} // namespace

// Every shown row of a grid drafted once, its cells' bytes kept in large pieces.
struct GridHtmlCells::Draft {
    // References, so the run must outlive the draft.
    const FrameRun &run;
    const GridBody &body;
    // Must stay declared ahead of the members below: the constructor sizes hostColumns and widest
    // from it, and members are initialised in the order they are declared.
    QVector<int> visible;   // indexes into body.columns
    QVector<int> visibleOf; // per body column its place among the visible ones, -1 if hidden
    HostCells host;
    QVector<int> hostColumns; // per visible column the host's column, -1 for none
    QStringList notes;        // the distinct explanations, in order of appearance
    QHash<QString, int> noteIndex;
    QVector<int> widest; // per visible column the longest number shown

    // Kept rows: where each starts, its <tr> and its cells.
    struct Row {
        // An index and an offset rather than a pointer, so the place still holds when the vector
        // of pieces grows.
        int piece = 0;
        size_t offset = 0;
        quint32 tr = 0;
    };
    std::vector<std::string> pieces;
    std::vector<Row> rows;
    // The cells of row r start at r times the number of visible columns: with 3 visible columns,
    // row 2 starts at entry 6.
    std::vector<DraftCell> cells; // row by row, one per visible column

    Draft(const FrameRun &r, const GridRenderContext &context)
        : run(r), body(r.body), visible(r.body.visibleColumns()),
          visibleOf(r.body.columns.size(), -1), host(context.compareTo),
          hostColumns(visible.size()), widest(visible.size(), 0)
    {
        // The two lists are inverses: visible columns 0, 2 and 3 of four give visibleOf 0, -1, 1,
        // 2.
        for (int i = 0; i < visible.size(); ++i) {
            visibleOf[visible[i]] = i;
            hostColumns[i] = host.columnOf(body.columns[visible[i]]);
        }
    }

    int noteOf(const QString &why)
    {
        // Equal explanations share one entry, so a reason that holds for a whole column is listed
        // once. An index stays valid because entries are only appended.
        const auto found = noteIndex.constFind(why);
        if (found != noteIndex.constEnd())
            return found.value();
        notes << why;
        noteIndex.insert(why, notes.size() - 1);
        return notes.size() - 1;
    }

    // The cell of row r and visible column i; indented: the row's level shown in its padding.
    void cell(int r, int i, int hostRow, bool indented, std::string &out, DraftCell &drafted)
    {
        // Appends to out and records lengths from its end on entry, so many cells can follow one
        // another in one buffer. It needs run.setting, which explainCell takes by reference; the
        // callers do not draft without one.
        const int c = visible[i];
        const GridRow &row = body.rows[r];
        const GridColumn &column = body.columns[c];
        const GridCell &cell = body.cell(r, c);
        const size_t start = out.size();
        out += "<td";
        std::string classes;
        const QString align = alignClass(column, cell);
        if (!align.isEmpty())
            classes += align.toLatin1().constData();
        const auto addClass = [&classes](const char *name) {
            if (!classes.empty())
                classes += ' ';
            classes += name;
        };
        // This name has to equal the key of Mark::RegionValue, as the style rules are built from
        // that key.
        if (cell.source == CellSource::Region)
            addClass("region");
        if (cell.error)
            addClass("error");
        QString hostText;
        const bool differs = host.differsAt(hostRow, hostColumns[i], column, cell, &hostText);
        if (differs)
            addClass(markStyle(Mark::Differs).key);
        if (!classes.empty()) {
            out += " class=\"";
            out += classes;
            out += '"';
        }
        QString style = fontCss(cell.font);
        // fontCss ends each declaration with a semicolon, so the padding can follow it directly.
        // Level 2 gives 0.4 + 2.4 = 2.8em; level 0 keeps the stylesheet's padding.
        if (indented && row.level > 0)
            style += QStringLiteral("padding-left:%1em;").arg(0.4 + 1.2 * row.level);
        if (!style.isEmpty()) {
            out += " style=\"";
            appendHtml(out, style);
            out += '"';
        }
        drafted.note = -1;
        // A plain field cell is explained only when it differs. The tooltip then shows the reason
        // and the host's value on separate lines, while the note keeps the reason alone: with the
        // host's value in it, nearly each differing cell would need a note of its own.
        if (cell.source != CellSource::Field || differs) {
            const QString why = explainCell(*run.setting, body, r, c);
            QString title = escapeControls(why);
            if (differs)
                title +=
                    (why.isEmpty() ? QString() : QStringLiteral("\n")) +
                    QCoreApplication::translate("host::CellWhy", "the host's own grid shows %1")
                        .arg(hostText.isEmpty()
                                 ? QCoreApplication::translate("host::CellWhy", "nothing")
                                 : escapeControls(hostText));
            if (!title.isEmpty()) {
                out += " title=\"";
                appendHtml(out, title);
                out += '"';
            }
            if (!why.isEmpty())
                drafted.note = noteOf(why);
        }
        // Measured before the closing bracket, so an attribute added at this point still belongs
        // to the tag.
        drafted.open = quint32(out.size() - start);
        // Escaped as in text: a control or a direction mark in a value can neither break the
        // page nor turn the cells after it around.
        const QString text = cellText(column, cell);
        // Counts the characters as displayed, before escaping makes them longer. Errors and texts
        // are left out because they may wrap on paper and so do not set a column's least width.
        if (!cell.error && isNumberValue(cell.value))
            widest[i] = std::max(widest[i], int(text.size()));
        out += '>';
        appendHtml(out, escapeControls(text));
        out += "</td>";
        drafted.close = quint32(out.size() - start - drafted.open);
    }

    // The row's <tr> (its length answered) and its visible cells, the first indented.
    quint32 row(int r, std::string &out, DraftCell *drafted)
    {
        // Leaves the row open: SectionRows adds the closing tag after the columns it picks.
        // drafted needs room for one entry per visible column.
        const GridRow &row = body.rows[r];
        const size_t start = out.size();
        out += "<tr data-table=\"";
        appendHtml(out, row.table);
        out += "\" data-id=\"";
        appendNumber(out, row.id);
        out += "\" data-level=\"";
        appendNumber(out, row.level);
        out += "\">";
        const quint32 tr = quint32(out.size() - start);
        // The other grid's row is looked up once here and not again for each cell.
        const int hostRow = host.rowOf(row);
        for (int i = 0; i < visible.size(); ++i)
            cell(r, i, hostRow, i == 0, out, drafted[i]);
        return tr;
    }

    void keep(int shown)
    {
        // Pieces of 4 MiB are reserved in advance and not grown, so bytes already kept are not
        // copied again as the grid gets longer.
        constexpr size_t kPiece = size_t(4) << 20;
        rows.resize(size_t(shown));
        // Sized before the loop, since row() writes through pointers into this vector.
        cells.resize(size_t(shown) * size_t(visible.size()));
        std::string scratch;
        for (int r = 0; r < shown; ++r) {
            scratch.clear();
            Row &kept = rows[size_t(r)];
            kept.tr = row(r, scratch, cells.data() + size_t(r) * size_t(visible.size()));
            // A row is not split between pieces, so its bytes can be read from one pointer. With
            // 1000 bytes left and a row of 1500, a new piece begins; a row above 4 MiB gets a
            // piece of its own size.
            if (pieces.empty() ||
                pieces.back().capacity() - pieces.back().size() < scratch.size()) {
                pieces.emplace_back();
                pieces.back().reserve(std::max(kPiece, scratch.size()));
            }
            kept.piece = int(pieces.size()) - 1;
            kept.offset = pieces.back().size();
            pieces.back() += scratch;
        }
    }
};

GridHtmlCells::GridHtmlCells(const FrameRun &run, const GridRenderContext &context)
    : m_draft(std::make_unique<Draft>(run, context))
{
    // Without a setting no cell can be explained, so nothing is drafted and the widest numbers
    // stay 0.
    if (run.setting)
        m_draft->keep(shownRows(run, context));
}

// Defined here, where Draft is complete, as the unique_ptr needs the full type to delete it.
GridHtmlCells::~GridHtmlCells() = default;

int GridHtmlCells::widestNumber(int visibleColumn) const
{
    // Counts among the visible columns, not the body's. Only drafted rows are measured; a place
    // out of range gives 0.
    return m_draft->widest.value(visibleColumn);
}

namespace {

// The section's rows from drafted cells: the section's columns (h.columns) picked from each
// row, each explanation numbered in the order this section shows it.
class SectionRows {
public:
    SectionRows(GridHtmlCells::Draft &draft, const GridHeader &h) : m_draft(draft)
    {
        // Turns the header's body indexes into places among the visible columns, by which the
        // drafted cells are stored.
        for (int c : h.columns)
            m_columns << draft.visibleOf.value(c, -1);
        m_offsets.resize(draft.visible.size() + 1);
    }

    void write(ChunkWriter &out, int r, const char *bytes, quint32 tr, const DraftCell *cells)
    {
        out.append(bytes, tr);
        size_t offset = tr;
        // The draft stores lengths only, so the start of each cell is found by adding them up: a
        // row tag of 60 bytes and cells of 40 and 50 give the offsets 60 and 100. Cells the
        // section leaves out must be counted as well.
        for (int i = 0; i < m_draft.visible.size(); ++i) {
            m_offsets[i] = offset;
            offset += cells[i].open + cells[i].close;
        }
        for (int k = 0; k < m_columns.size(); ++k) {
            const int i = m_columns[k];
            if (i < 0)
                continue;
            // Only the first visible column was drafted with its indentation, so another column
            // standing first is drafted again. Rows at level 0 have no indentation and use the
            // kept bytes.
            if (k == 0 && i != 0 && m_draft.body.rows[r].level > 0) {
                // A block that starts past the first column indents its own first cell.
                m_scratch.clear();
                DraftCell indented;
                m_draft.cell(r, i, m_draft.host.rowOf(m_draft.body.rows[r]), true, m_scratch,
                             indented);
                cell(out, m_scratch.data(), indented);
                continue;
            }
            // Columns may be picked in any order and more than once, as the kept bytes are only
            // read.
            cell(out, bytes + m_offsets[i], cells[i]);
        }
        out.append(QLatin1String("</tr>\n"));
    }

    // The explanations in the order their numbers were given.
    const QVector<int> &notes() const { return m_order; }

private:
    void cell(ChunkWriter &out, const char *bytes, const DraftCell &cell)
    {
        out.append(bytes, cell.open);
        if (cell.note >= 0) {
            // The table grows on demand: when rows are drafted as they go out, new explanations
            // turn up during the section, and their count is not known at the start.
            if (int(m_number.size()) <= cell.note)
                m_number.resize(size_t(m_draft.notes.size()), -1);
            int &number = m_number[size_t(cell.note)];
            // The first time a note is shown it takes the next number, counted from 1 as an
            // ordered list does. If the section shows note 5 and then note 2, they become 1 and 2.
            if (number < 0) {
                m_order << cell.note;
                number = m_order.size();
            }
            char text[32];
            const int size = std::snprintf(text, sizeof text, " data-note=\"%d\"", number);
            out.append(text, size);
        }
        out.append(bytes + cell.open, cell.close);
    }

    GridHtmlCells::Draft &m_draft;
    QVector<int> m_columns; // per column of the section its visible place
    std::vector<size_t> m_offsets;
    std::vector<int> m_number; // per explanation its number in this section, -1 before it shows
    QVector<int> m_order;
    std::string m_scratch;
};

} // namespace

void writeGridHtmlSection(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context,
                          const GridHtmlCells *kept)
{
    // Kept cells must come from the same run and cover at least as many rows as this context
    // shows, since the rows are fetched by index without a check.
    const GridBody &body = run.body;
    QString html = QStringLiteral("<section class=\"grid-frame\" data-frame=\"%1\">\n")
                       .arg(run.frameURL.toHtmlEscaped());
    if (context.titled)
        html += sectionTitle(run);
    // A frame without a setting still gets its section, with the title if asked for, so the page
    // keeps a place for it.
    if (!run.setting) {
        html += QStringLiteral("</section>\n");
        return out.appendUtf8(html);
    }
    // The full header is laid out first and then cut down to the key columns and the block's
    // range, if there is one. Only the header's columns change; the draft still holds each visible
    // column.
    GridHeader h = gridHeader(*run.setting, body);
    if (context.blockTo >= 0)
        h = blockHeader(h, context.keyColumns, {context.blockFrom, context.blockTo});
    // data-rows gives the grid's full row count even when a limit shows fewer.
    html += QStringLiteral("<div class=\"grid-scroll\">\n<table class=\"grid\" data-rows=\"%1\">\n")
                .arg(body.rows.size());
    appendHeaderHtml(html, h, body);
    html += QLatin1String("<tbody>\n");
    // Sent ahead of the rows, which go to the writer directly; html is then used again for what
    // follows the table.
    out.appendUtf8(html);
    const int rows = shownRows(run, context);
    // Without kept cells, each row is drafted as it goes out.
    std::unique_ptr<GridHtmlCells::Draft> own;
    // own lives to the end of the function because the notes' texts are still read from the draft
    // after the last row.
    GridHtmlCells::Draft &draft =
        kept ? kept->draft() : *(own = std::make_unique<GridHtmlCells::Draft>(run, context));
    SectionRows section(draft, h);
    std::string scratch;
    // One row's worth of entries, overwritten for each row, so a grid written without kept cells
    // needs little memory whatever its length.
    std::vector<DraftCell> cells(size_t(draft.visible.size()));
    for (int r = 0; r < rows; ++r) {
        if (kept) {
            const auto &row = draft.rows[size_t(r)];
            section.write(out, r, draft.pieces[size_t(row.piece)].data() + row.offset, row.tr,
                          draft.cells.data() + size_t(r) * size_t(draft.visible.size()));
        } else {
            scratch.clear();
            const quint32 tr = draft.row(r, scratch, cells.data());
            section.write(out, r, scratch.data(), tr, cells.data());
        }
    }
    html = QStringLiteral("</tbody>\n</table>\n</div>\n");
    // This has to follow the rows, because writing them is what gives the notes their numbers. The
    // list runs in the same order, so its third item answers to data-note 3.
    if (!section.notes().isEmpty()) {
        // The explanations once each, numbered as the cells' data-note, for paper.
        html += QStringLiteral("<ol class=\"why-notes\">\n");
        for (int note : section.notes())
            html += QStringLiteral("<li>%1</li>\n").arg(draft.notes.at(note).toHtmlEscaped());
        html += QStringLiteral("</ol>\n");
    }
    // Shown only when the limit cut rows off: 500 of 1200, for instance.
    if (rows < body.rows.size())
        html += QStringLiteral("<p class=\"more\">%1</p>\n")
                    .arg(TableWords::tr("%1 of %2 rows shown").arg(rows).arg(body.rows.size()));
    if (body.rows.isEmpty())
        html += QStringLiteral("<p class=\"more\">%1</p>\n").arg(TableWords::tr("No rows."));
    if (context.titled)
        html += gridHtmlLegend();
    if (!body.errors.isEmpty()) {
        html += QStringLiteral("<ul class=\"faults\">\n");
        for (const GridFault &f : body.errors)
            html += QStringLiteral("<li>%1</li>\n").arg(f.describe().toHtmlEscaped());
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("</section>\n");
    out.appendUtf8(html);
}

QString renderGridHtmlSection(const FrameRun &run, const GridRenderContext &context)
{
    return QString::fromUtf8(
        writtenBytes([&](ChunkWriter &out) { writeGridHtmlSection(out, run, context); }));
}

QString frameHeadingHtml(const QString &frameURL)
{
    // The name in the other language, where the heading has one, is the quieter part.
    const FrameURL *entry = frameURLEntry(frameURL);
    // An unknown URL is its own heading, so the frame can still be identified.
    if (!entry)
        return frameURL.toHtmlEscaped();
    // When there is an integrator gloss, frameIntegratorHtml shows it on the line below, so the
    // heading holds the caption alone. Otherwise the entry's gloss leads and the caption follows
    // in brackets.
    if (!integratorGloss(frameURL).isEmpty())
        return entry->caption.toHtmlEscaped();
    return entry->gloss.toHtmlEscaped() + QStringLiteral(" <span class=\"gloss\">(") +
           entry->caption.toHtmlEscaped() + QStringLiteral(")</span>");
}

QString frameIntegratorHtml(const QString &frameURL, const QString &extensionClass,
                            const QString &rowTable)
{
    const QString gloss = integratorGloss(frameURL);
    const QString table =
        rowTable.isEmpty()
            ? QString()
            : QStringLiteral(" &middot; <code>%1</code>").arg(rowTable.toHtmlEscaped());
    // All five parts are filled in by one arg call, so a percent sign in a class name or URL is
    // not read as a placeholder. An empty gloss or table takes its separator with it.
    return QStringLiteral("<p class=\"integrator\">%1<code>%2</code> &middot; <code>%3</code> "
                          "&middot; <code>%4</code>%5</p>\n")
        .arg(gloss.isEmpty() ? QString() : gloss.toHtmlEscaped() + QStringLiteral(" &middot; "),
             frameURLFunctionOf(frameURL).toHtmlEscaped(),
             (extensionClass.isEmpty() ? QStringLiteral("the host's own grid") : extensionClass)
                 .toHtmlEscaped(),
             frameURL.toHtmlEscaped(), table);
}

QString gridHtmlLegend()
{
    // The marks are named one by one because an empty list would bring the legend of all of them,
    // Mark::Differs included.
    return marksLegendHtml({Mark::RegionValue, Mark::AddedColumn, Mark::ChangedColumn});
}

QString renderGridHtmlHeader(const KMVGridSetting &setting)
{
    // The columns as the builder sees them, for their visibility; nothing is attached.
    TDXGridDataSource source(nullptr);
    KMVGridEventHandler root(&source);
    GridBody body;
    // Only the columns are filled in. That is enough here, as neither gridHeader nor
    // appendHeaderHtml reads rows.
    body.columns = GridBodyBuilder(setting, root, source).columns();
    QString html =
        QStringLiteral("<div class=\"grid-scroll\">\n<table class=\"grid header-only\">\n");
    appendHeaderHtml(html, gridHeader(setting, body), body);
    html += QLatin1String("</table>\n</div>\n");
    return html;
}

namespace {

// The page's head and the start of its body; the page declares the language its own words are in.
QString htmlPageOpening(const QString &title)
{
    // Only the language goes through arg; title and styles are joined on afterwards, so percent
    // signs in them stay as they are. The body is left open for kHtmlPageClosing.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n")
               .arg(installedToolLanguage()) +
           viewportMeta() + QStringLiteral("<title>") + title.toHtmlEscaped() +
           QStringLiteral("</title>\n<style>\n") + gridHtmlStyle() +
           QStringLiteral("</style>\n</head>\n<body>\n");
}

const QLatin1String kHtmlPageClosing("</body>\n</html>\n");

} // namespace

QString htmlPage(const QString &title, const QString &body)
{
    // The title is escaped on the way in, but body goes in unchanged and must already be HTML.
    return htmlPageOpening(title) + body + kHtmlPageClosing;
}

void writeGridHtmlPage(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context)
{
    // Empty parts are skipped so that no separator stands alone: without a project or date the
    // title is the frame, then the extension class if there is one.
    QStringList parts;
    if (!context.project.isEmpty())
        parts << context.project;
    parts << shownFrameTitle(run.frameURL);
    if (!run.extensionClass.isEmpty())
        parts << run.extensionClass;
    if (!context.date.isEmpty())
        parts << context.date;
    // Controls are made visible once for both uses, but the HTML escaping is not done yet:
    // htmlPageOpening escapes the title itself, and an escaped one would show "&amp;amp;" in the
    // window's caption.
    const QString title = escapeControls(parts.join(QStringLiteral(" · ")));
    QString html =
        htmlPageOpening(title) + QStringLiteral("<h1>%1</h1>\n").arg(title.toHtmlEscaped());
    if (!context.audit.isEmpty())
        html += QStringLiteral("<p>%1</p>\n")
                    .arg(ReportWords::tr("View: %1 %2")
                             .arg(context.audit, context.view)
                             .toHtmlEscaped());
    // The head must be out before the grid, which writes to the same stream; the closing tags come
    // last for the same reason.
    out.appendUtf8(html);
    writePrintableGridHtml(out, run, context);
    out.append(kHtmlPageClosing);
}

QString renderGridHtmlPage(const FrameRun &run, const GridRenderContext &context)
{
    // Runs the streaming writer into memory, so the string and the streamed page have the same
    // content.
    return QString::fromUtf8(
        writtenBytes([&](ChunkWriter &out) { writeGridHtmlPage(out, run, context); }));
}

} // namespace host
