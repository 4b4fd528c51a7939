/*
 * Builds the page function that checks cells carrying both marks, by filling placeholders in a
 * script template with colours and symbols from host::markStyle. The expected values therefore
 * follow the host's own style table. In the browser the function compares them with each shown
 * cell's computed style and returns the findings to the calling script.
 */
#include "tests/browser/marks_check.h"

#include "host/app/grid_marks.h"

#include <QString>

namespace testsupport {

namespace {

// A colour as getComputedStyle answers it: "rgb(255, 243, 196)".
QByteArray computedRgb(quint32 argb)
{
    // Compared as text, so the spacing must match the browser's exactly. 0xFFFFF3C4 gives the
    // example above; the alpha byte is dropped.
    return QStringLiteral("rgb(%1, %2, %3)")
        .arg((argb >> 16) & 0xFF)
        .arg((argb >> 8) & 0xFF)
        .arg(argb & 0xFF)
        .toLatin1();
}

QByteArray escapedSymbol(host::Mark mark)
{
    return QStringLiteral("\\u%1")
        .arg(host::markStyle(mark).symbol.unicode(), 4, 16, QLatin1Char('0'))
        .toLatin1();
}

} // namespace

QByteArray bothMarksScript()
{
    const host::MarkStyle &region = host::markStyle(host::Mark::RegionValue);
    const host::MarkStyle &differs = host::markStyle(host::Mark::Differs);
    // Hidden cells are skipped before counting, so a count of zero means nothing was checked.
    // Symbols are searched for within the content, because its computed value comes in quotes.
    return QByteArray(R"(
function hljBothMarks(root) {
  var cells = 0, faults = [];
  root.querySelectorAll('td.region.differs').forEach(function (td) {
    if (!td.checkVisibility()) return;
    ++cells;
    var s = getComputedStyle(td), wrong = [];
    if (s.backgroundColor !== 'REGION_FILL') wrong.push('fill ' + s.backgroundColor);
    if (s.outlineStyle !== 'dotted' || s.outlineColor !== 'REGION_ACCENT')
      wrong.push('outline ' + s.outlineStyle + ' ' + s.outlineColor);
    ['Top', 'Right', 'Bottom', 'Left'].forEach(function (side) {
      if (s['border' + side + 'Style'] !== 'double' ||
          s['border' + side + 'Color'] !== 'DIFFERS_ACCENT')
        wrong.push(side + ' border ' + s['border' + side + 'Style'] + ' ' +
                   s['border' + side + 'Color']);
    });
    if (getComputedStyle(td, '::after').content.indexOf('REGION_SYMBOL') < 0)
      wrong.push('no region symbol');
    if (getComputedStyle(td, '::before').content.indexOf('DIFFERS_SYMBOL') < 0)
      wrong.push('no differs symbol');
    if (wrong.length && faults.length < 5) faults.push(td.textContent + ': ' + wrong.join(', '));
  });
  return {cells: cells, faults: faults};
}
)")
        .replace("REGION_FILL", computedRgb(region.fill))
        .replace("REGION_ACCENT", computedRgb(region.accent))
        .replace("DIFFERS_ACCENT", computedRgb(differs.accent))
        .replace("REGION_SYMBOL", escapedSymbol(host::Mark::RegionValue))
        .replace("DIFFERS_SYMBOL", escapedSymbol(host::Mark::Differs));
}

} // namespace testsupport
