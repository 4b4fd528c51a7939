#pragma once

// Numbers as cost engineers write them: fixed decimals, rounded half away from zero on the
// decimal value as written (its shortest round-tripping digits), so 0.015 shows 0.02 and 2.675
// shows 2.68 although the binary doubles lie just below them.

#include <QString>

namespace host {

// value with exactly decimals digits after the point (0: none), "," between thousands when
// grouping; a result that rounds to zero has no sign. Infinities and NaN as QString::number.
QString decimalText(double value, int decimals, bool grouping);
// The same for a whole number, exactly (no detour through a double).
QString decimalText(qlonglong value, int decimals, bool grouping);

} // namespace host
