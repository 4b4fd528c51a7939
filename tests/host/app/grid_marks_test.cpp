// The one set of the region's marks that every output draws.

#include "host/app/grid_marks.h"
#include "host/grid/grid_layout.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using host::Mark;

// Every mark's symbol, fill and cue go into sets. A value used by two marks is stored once, so a
// set smaller than the number of marks means two of them look alike.
TEST(GridMarks, EachMarkIsToldApartBySymbolColourAndCue)
{
    QSet<QChar> symbols;
    QSet<quint32> fills;
    QSet<int> cues;
    for (Mark mark : host::allMarks()) {
        const host::MarkStyle &style = host::markStyle(mark);
        // Catches a style table whose entries are out of step with the marks.
        EXPECT_EQ(style.mark, mark);
        // Not a character that reads as part of a value (digits, signs, "*", "%", ...), and
        // one terminal column wide so text tables stay aligned.
        EXPECT_GT(style.symbol.unicode(), 0x7F);
        EXPECT_EQ(host::displayWidth(QString(style.symbol)), 1);
        symbols.insert(style.symbol);
        fills.insert(style.fill);
        // Stored as an int, so the set needs no hash function for the cue's own type.
        cues.insert(static_cast<int>(style.cue));
        EXPECT_FALSE(host::markLabel(mark).isEmpty());
    }
    const int n = host::allMarks().size();
    EXPECT_EQ(symbols.size(), n);
    EXPECT_EQ(fills.size(), n);
    EXPECT_EQ(cues.size(), n);
}

TEST(GridMarks, TextHtmlAndCssDrawTheSameMarks)
{
    EXPECT_EQ(host::markedText(QStringLiteral("15.00"), Mark::RegionValue),
              QStringLiteral("15.00 ") + host::markStyle(Mark::RegionValue).symbol);
    const QString legend = host::marksLegendText({Mark::RegionValue, Mark::AddedColumn});
    EXPECT_TRUE(legend.contains(host::markLabel(Mark::RegionValue)));
    // The legend lists the marks passed in, so one that was not passed must be missing.
    EXPECT_FALSE(legend.contains(host::markLabel(Mark::ChangedColumn)));
    const QString css = host::marksCss();
    const QString html = host::marksLegendHtml();
    for (Mark mark : host::allMarks()) {
        // The key is the class name that ties the legend's HTML to its CSS rule; if either side
        // used another name, the mark would lose its style.
        const QString key = QString::fromLatin1(host::markStyle(mark).key);
        EXPECT_TRUE(css.contains(QStringLiteral(".legend .") + key)) << qPrintable(key);
        EXPECT_TRUE(css.contains(host::markFillCss(mark))) << qPrintable(key);
        EXPECT_TRUE(html.contains(QStringLiteral("class=\"%1\"").arg(key))) << qPrintable(key);
    }
    EXPECT_TRUE(css.contains(QStringLiteral("@media print")));
}

} // namespace
