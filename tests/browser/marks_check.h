#pragma once

// A script function for the page's checks: whether every shown cell that is both the region's
// value and unlike the host's own grid keeps both marks as the browser draws it, each with its
// colour and its cue besides colour (the region's tint, dotted outline and ✦; the differs
// mark's double border and ⚑).

#include <QByteArray>

namespace testsupport {

// Defines hljBothMarks(root): {cells: the shown cells of root carrying both marks, faults: what
// is missing on them, at most five}.
QByteArray bothMarksScript();

} // namespace testsupport
