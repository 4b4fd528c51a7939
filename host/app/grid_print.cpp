/*
 * Writes a grid as HTML that suits both a browser window and paper. The visible columns are
 * measured first: a grid that fits the printed page goes out as one section, a wider one as a
 * section for the screen followed by column blocks for print. Both forms are cut from the same
 * drafted cells, so a value is formatted once. The style rules here decide which form is
 * displayed, so the class names in the rules and in the written markup have to stay the same.
 */
#include "host/app/grid_print.h"

#include "host/app/grid_text.h"

#include <algorithm>

namespace host {

namespace {

// Printed at 9 pt, a digit takes about 7 CSS pixels; a cell adds its padding and border.
constexpr int kDigitPx = 7;
// Added to each column's width on top of the text: a column 80 wide whose longest number has 12
// characters takes max(80, 84) + 14 = 98.
constexpr int kCellPx = 14;

// A CSS string literal of a text.
QString cssString(const QString &text)
{
    // Control characters and angle brackets become hexadecimal escapes, a tab for instance "\9 ".
    // The space ends the escape; without it a following digit or letter a to f would be read as
    // part of the code. Escaped brackets keep a project name from closing the style element.
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>'))
            out += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

QString viewportMeta()
{
    return QStringLiteral(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
}

QString gridLayoutCss()
{
    // The rules inside @media print have the same specificity as the screen rules they replace, so
    // they must come after them: .print-only is hidden first and shown again for print.
    return QStringLiteral("body{overflow-wrap:break-word}code,.integrator{overflow-wrap:anywhere}\n"
                          ".grid-scroll{overflow:auto;max-width:100%;max-height:85vh}\n"
                          ".grid-scroll table.grid thead{position:sticky;top:0;z-index:1}\n"
                          ".print-only{display:none}\n"
                          "@media (max-width:600px){body{margin:.5em}}\n"
                          "@media print{\n"
                          "@page{size:A4 landscape;margin:12mm 10mm 14mm}\n"
                          "body{margin:0;font-size:9pt}\n"
                          ".grid-scroll{overflow:visible;max-height:none}\n"
                          ".grid-scroll table.grid thead{position:static}\n"
                          "table.grid thead{display:table-header-group}\n"
                          "table.grid tr{break-inside:avoid}\n"
                          "table.grid th,table.grid td{white-space:normal;overflow-wrap:anywhere}\n"
                          "table.grid td.r{white-space:nowrap}\n"
                          "section.frame{break-before:page}\n"
                          ".screen-only{display:none}.print-only{display:block}\n"
                          ".print-block{break-inside:auto;margin-bottom:1em}\n"
                          "}\n");
}

QString printMarginCss(const QString &project)
{
    return QStringLiteral("@page{@bottom-left{content:%1;font-size:8pt;color:#555}"
                          "@bottom-right{content:counter(page) \" / \" counter(pages);"
                          "font-size:8pt;color:#555}}\n")
        .arg(cssString(project));
}

void writePrintableGridHtml(ChunkWriter &out, const FrameRun &run, const GridRenderContext &context)
{
    // Without a setting there is no header to measure; the section then holds its title at most.
    if (!run.setting)
        return writeGridHtmlSection(out, run, context);
    // The cells are drawn once, for the screen's section and every print block.
    const GridHtmlCells cells(run, context);
    const GridBody &body = run.body;
    const GridHeader h = gridHeader(*run.setting, body);
    const int n = h.columns.size();
    // A column takes its width, or its widest number (numbers never wrap).
    QVector<int> spans(n);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const GridColumn &column = body.columns[h.columns[i]];
        spans[i] = std::max(column.width, cells.widestNumber(i) * kDigitPx) + kCellPx;
        total += spans[i];
    }
    // A total of exactly kPrintWidthPx still fits and needs no blocks.
    if (total <= kPrintWidthPx)
        return writeGridHtmlSection(out, run, context, &cells);
    int keys = keyColumnCount(h, body);
    int keyWidth = 0;
    for (int i = 0; i < keys; ++i)
        keyWidth += spans[i];
    // Key columns are dropped from the right until they take at most half the page, which leaves
    // the other half for each block's own columns. Keys of 300 and 250 make 550, over 500, so the
    // second is dropped and 300 remains; a single key of 600 is dropped too.
    while (keys > 0 && keyWidth > kPrintWidthPx / 2)
        keyWidth -= spans[--keys];
    out.append(QLatin1String("<div class=\"screen-only\">\n"));
    writeGridHtmlSection(out, run, context, &cells);
    out.append(QLatin1String("</div>\n<div class=\"print-only\">\n"));
    // A copy, since the caller's context is const; its row limit stays the same, as the kept cells
    // were drafted for that number of rows.
    GridRenderContext block = context;
    block.keyColumns = keys;
    for (const ColumnBlock &b : columnBlocks(h, spans, keys, kPrintWidthPx - keyWidth)) {
        block.blockFrom = b.from;
        block.blockTo = b.to;
        out.append(QLatin1String("<div class=\"print-block\">\n"));
        writeGridHtmlSection(out, run, block, &cells);
        out.append(QLatin1String("</div>\n"));
        // Title and legend depend on this flag, so they stand over the first block at most and are
        // not repeated.
        block.titled = false;
    }
    out.append(QLatin1String("</div>\n"));
}

QString renderPrintableGridHtml(const FrameRun &run, const GridRenderContext &context)
{
    return QString::fromUtf8(
        writtenBytes([&](ChunkWriter &out) { writePrintableGridHtml(out, run, context); }));
}

} // namespace host
