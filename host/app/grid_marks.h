#pragma once

// The marks of what the region did to a grid, one set for every output: text tables, HTML and
// print, spreadsheets and the window. Each mark has a symbol that cannot be read as part of a
// value (set off from it by a space), a fill and an accent colour that mean the same everywhere,
// and a cue besides colour (a border style) so that grey print and colour-blind readers can tell
// the marks apart. Wherever marks appear, their legend appears too.

#include <QList>
#include <QString>

namespace host {

enum class Mark : quint8 {
    RegionValue,   // a cell whose value the region's handler supplied or changed
    AddedColumn,   // a column the region added to the host's layout
    ChangedColumn, // a column of the host's layout the region changed
    Differs,       // a cell whose value differs from the host's own grid
};

// The cue besides colour: how the marked cell's border is drawn.
enum class MarkCue : quint8 {
    DottedBorder,    // all round
    ThickTopBorder,  // the column's caption cell
    DashedTopBorder, // the column's caption cell
    DoubleBorder,    // all round
};

struct MarkStyle {
    Mark mark;
    const char *key; // CSS class, JSON name: "region", "col-added", "col-changed", "differs"
    QChar symbol;    // narrow in a terminal, present in the common fonts
    quint32 fill;    // ARGB
    quint32 accent;  // ARGB: the border and the symbol
    MarkCue cue;
    const char *label; // the legend's words (English; see markLabel)
};

const MarkStyle &markStyle(Mark mark);
// Every mark, in legend order.
QList<Mark> allMarks();
// The legend's words for a mark, through the translator of the "host::Marks" context.
QString markLabel(Mark mark);
// "15.00 ✦": the text with the mark's symbol set off by a space.
QString markedText(const QString &text, Mark mark);
// "15.00 ✦ ⚑": the value with the symbols of its marks, the region's first.
QString markedCellText(QString text, bool region, bool differs);
// The mark's colours as CSS ("#fff3c4").
QString markFillCss(Mark mark);
QString markAccentCss(Mark mark);
// One line of text: "✦ value supplied by the region · ✚ column added by the region · …" for the
// marks given (all when empty).
QString marksLegendText(const QList<Mark> &marks = {});
// CSS for the marks in tables of class "grid" (td.region, th.col-added, th.col-changed,
// td.differs) and in the legend (.legend .<key>), for screen and print.
QString marksCss();
// <p class="legend"> with a sample of each mark given (all when empty).
QString marksLegendHtml(const QList<Mark> &marks = {});

} // namespace host
