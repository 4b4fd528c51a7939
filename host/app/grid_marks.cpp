#include "host/app/grid_marks.h"

#include <QCoreApplication>

namespace host {

namespace {

// Symbols of East Asian width "narrow", so a terminal in a Chinese locale draws them in one
// column; DejaVu Sans (and the CJK fonts) hold them.
const MarkStyle c_marks[] = {
    {Mark::RegionValue, "region", QChar(0x2726), 0xFFFFF3C4, 0xFFB06A00, MarkCue::DottedBorder,
     QT_TRANSLATE_NOOP("host::Marks", "value supplied by the region")},
    {Mark::AddedColumn, "col-added", QChar(0x271A), 0xFFD4F0D4, 0xFF2E7D32, MarkCue::ThickTopBorder,
     QT_TRANSLATE_NOOP("host::Marks", "column added by the region")},
    {Mark::ChangedColumn, "col-changed", QChar(0x270E), 0xFFDDE6FB, 0xFF3A62C9,
     MarkCue::DashedTopBorder, QT_TRANSLATE_NOOP("host::Marks", "column changed by the region")},
    {Mark::Differs, "differs", QChar(0x2691), 0xFFF8D7E8, 0xFFA0306A, MarkCue::DoubleBorder,
     QT_TRANSLATE_NOOP("host::Marks", "value differs from the host's own grid")},
};

QString rgb(quint32 argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString borderCss(const MarkStyle &m)
{
    const QString accent = rgb(m.accent);
    switch (m.cue) {
    case MarkCue::DottedBorder:
        return QStringLiteral("outline:2px dotted %1;outline-offset:-3px").arg(accent);
    case MarkCue::ThickTopBorder:
        return QStringLiteral("border-top:4px solid %1").arg(accent);
    case MarkCue::DashedTopBorder:
        return QStringLiteral("border-top:4px dashed %1").arg(accent);
    case MarkCue::DoubleBorder:
        return QStringLiteral("border:3px double %1").arg(accent);
    }
    return QString();
}

// The element a mark sits on in a grid table: cells for values, caption cells for columns.
QString selectorOf(const MarkStyle &m)
{
    const bool column = m.mark == Mark::AddedColumn || m.mark == Mark::ChangedColumn;
    return QStringLiteral("table.grid %1.%2")
        .arg(column ? QStringLiteral("th") : QStringLiteral("td"), QString::fromLatin1(m.key));
}

} // namespace

const MarkStyle &markStyle(Mark mark)
{
    return c_marks[static_cast<int>(mark)];
}

QList<Mark> allMarks()
{
    return {Mark::RegionValue, Mark::AddedColumn, Mark::ChangedColumn, Mark::Differs};
}

QString markLabel(Mark mark)
{
    return QCoreApplication::translate("host::Marks", markStyle(mark).label);
}

QString markedText(const QString &text, Mark mark)
{
    return text + QLatin1Char(' ') + markStyle(mark).symbol;
}

QString markedCellText(QString text, bool region, bool differs)
{
    if (region)
        text = markedText(text, Mark::RegionValue);
    if (differs)
        text = markedText(text, Mark::Differs);
    return text;
}

QString markFillCss(Mark mark)
{
    return rgb(markStyle(mark).fill);
}

QString markAccentCss(Mark mark)
{
    return rgb(markStyle(mark).accent);
}

QString marksLegendText(const QList<Mark> &marks)
{
    QStringList parts;
    for (Mark mark : marks.isEmpty() ? allMarks() : marks)
        parts << QString(markStyle(mark).symbol) + QLatin1Char(' ') + markLabel(mark);
    return parts.join(QStringLiteral(" · "));
}

QString marksCss()
{
    QString css;
    for (Mark mark : allMarks()) {
        const MarkStyle &m = markStyle(mark);
        const QString key = QString::fromLatin1(m.key);
        const QString look = QStringLiteral("background:%1;%2").arg(rgb(m.fill), borderCss(m));
        // The symbol is drawn by the style, so a copied cell holds the value alone.
        css += QStringLiteral("%1,.legend .%2{%3}\n").arg(selectorOf(m), key, look);
        // A cell can be the region's and differ from the host's: that mark goes in front.
        const QString where =
            mark == Mark::Differs ? QStringLiteral("before") : QStringLiteral("after");
        css += QStringLiteral("%1::%5,.legend .%2::%5{content:\" \\%3 \";color:%4;"
                              "font-size:.8em;vertical-align:super}\n")
                   .arg(selectorOf(m), key)
                   .arg(m.symbol.unicode(), 0, 16)
                   .arg(rgb(m.accent), where);
    }
    // A value the region supplied that also differs keeps the region's tint inside the differs
    // mark's double border, as the PDF and the workbook draw it: each mark keeps a colour and
    // its cue besides colour (dotted outline and ✦; double border and ⚑).
    css += QStringLiteral("table.grid td.region.differs{background:%1}\n")
               .arg(rgb(markStyle(Mark::RegionValue).fill));
    // Print keeps the fills, which carry the meaning as much as the borders do.
    css += QStringLiteral("@media print{table.grid td,table.grid th,.legend span{"
                          "-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n");
    return css;
}

QString marksLegendHtml(const QList<Mark> &marks)
{
    QString html = QStringLiteral("<p class=\"legend\">");
    for (Mark mark : marks.isEmpty() ? allMarks() : marks)
        html += QStringLiteral("<span class=\"%1\">%2</span>")
                    .arg(QString::fromLatin1(markStyle(mark).key), markLabel(mark).toHtmlEscaped());
    return html + QStringLiteral("</p>\n");
}

} // namespace host
