#pragma once

// Default grid layouts (one JSON file per frame URL), the setting and journal as JSON, and the
// header of a grid drawn as text or HTML. The format is described in docs/grid-settings.md.

#include "host/grid/grid_setting.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <memory>
#include <vector>

namespace host {

// The layout file name of a frame URL: "nrt://job/overall-service-cost" ->
// "nrt.job.overall-service-cost.json".
HOST_EXPORT QString layoutFileName(const QString &frameURL);

// Null with the reason in *error (when given) for a missing, unreadable or malformed layout.
HOST_EXPORT std::unique_ptr<TDXGridSetting> loadGridLayout(const QString &path,
                                                           QString *error = nullptr);
HOST_EXPORT std::unique_ptr<TDXGridSetting> parseGridLayout(const QByteArray &json,
                                                            QString *error = nullptr);

// The whole setting in the layout format (columns, per-table field settings and rules, title
// rows, fixedEditCols); parseGridLayout reads it back.
HOST_EXPORT QJsonObject gridSettingToJson(const KMVGridSetting &setting);
HOST_EXPORT QJsonArray journalToJson(const GridJournal &journal);

// Identities of the visible columns in column order.
HOST_EXPORT QStringList visibleColumnOrder(const KMVGridSetting &setting);

// The header as a boxed text table (title rows over the caption row, hidden columns left out,
// a last line with the column widths); wide East-Asian characters count two columns. With a
// maximum width (terminal columns, 0: none) the columns narrow and cell texts that no longer
// fit are elided with "…", as far as the width numbers allow.
HOST_EXPORT QString renderHeaderText(const KMVGridSetting &setting, int maxWidth = 0);
// The header as an HTML table with colspan/rowspan and the widths in a colgroup.
HOST_EXPORT QString renderHeaderHtml(const KMVGridSetting &setting);

// The group of each column in a title row (null where none), the first group that lists a
// column winning; foldedIds are the columns' case-folded identities. *groups is resized to
// them and reused, so a caller walking many rows allocates once.
HOST_EXPORT void titleGroupsOf(const TitleRow &row, const QVector<QString> &foldedIds,
                               QVector<const TitleGroup *> *groups);

// Terminal columns taken by a text (East-Asian wide and full-width characters count two).
HOST_EXPORT int displayWidth(const QString &text);
// The text cut to at most width terminal columns, ending in "…" when it was cut.
HOST_EXPORT QString elideToWidth(const QString &text, int width);
// Widens inner column widths so that every header cell fits: a cell of one column widens that
// column; a spanning cell that does not fit widens the last column it spans, narrower spans
// first. Cell is any type with text, col and colSpan.
template <class Cell> void fitHeaderCellWidths(QVector<int> &w, const QVector<Cell> &cells)
{
    QVector<const Cell *> spanning;
    for (const Cell &cell : cells) {
        if (cell.colSpan == 1)
            w[cell.col] = std::max(w[cell.col], displayWidth(cell.text));
        else
            spanning << &cell;
    }
    std::stable_sort(spanning.begin(), spanning.end(),
                     [](const Cell *a, const Cell *b) { return a->colSpan < b->colSpan; });
    for (const Cell *cell : qAsConst(spanning)) {
        int inner = -3;
        for (int c = cell->col; c < cell->col + cell->colSpan; ++c)
            inner += w[c] + 3;
        const int need = displayWidth(cell->text);
        if (need > inner)
            w[cell->col + cell->colSpan - 1] += need - inner;
    }
}

// A grid of terminal cells for drawing text tables: a wide character takes two cells, and a box
// corner survives the lines drawn across it.
class HOST_EXPORT TextCanvas {
public:
    TextCanvas(int lines, int width);
    void put(int line, int x, const QString &text);
    void set(int line, int x, QChar ch, bool keepCorner = true);
    int lines() const;
    QString line(int index) const; // without trailing blanks
    QString text() const;          // every line, each ending in a newline

private:
    uint &at(int line, int x) { return m_cells[size_t(line) * size_t(m_width) + size_t(x)]; }
    int m_width;
    std::vector<uint> m_cells;
};

// Draws the box and the centred, elided caption of a header cell over title rows
// [row, row + rowSpan) and columns [col, col + colSpan); x holds the columns' left borders
// (and the last right border). The box's bottom edge is drawn with bottomLine.
HOST_EXPORT void drawHeaderCell(TextCanvas &canvas, const QVector<int> &x, int row, int rowSpan,
                                int col, int colSpan, const QString &caption, QChar bottomLine);

// Narrows column widths so they add up to at most total: the widest column gives a column
// first, and none goes below its minimum. Answers whether they fit.
HOST_EXPORT bool fitWidths(QVector<int> &widths, const QVector<int> &minimums, int total);

} // namespace host
