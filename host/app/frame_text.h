#pragma once

// What the text forms (the report's text and the demo) print of a frame above its table.

#include "host/app/grid_frame.h"

#include <QString>

namespace host {

// The frame's heading: its title behind "== ", the integrators' line, and the extension class
// with the view beside it (when given; each on its own line when together they are too wide);
// then the frame's error, or a workspace's toolbar entries and an option page's answers. Every
// line is at most width columns (0: no limit), sentences wrapped under their indent and a
// class name kept whole unless it is wider than the width; every line ends in "\n".
QString frameHeadText(const FrameRun &run, const QString &view, int width);

} // namespace host
