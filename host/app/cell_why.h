#pragma once

// Why a cell shows what it shows, in words a cost engineer reads: the display expression that
// made it, the calculation base it is the text of, or the region handler's step for that column
// and any conversion on the way (per mille, a number handed over as a text).
//
// The host knows each cell's source (field, display entry, handler) and which handlers the
// region attached, by class. What a region handler does to a column is not in any journal (the
// journal records layout calls, not cell steps), and the region's code must not carry
// host-only wording, so the host keeps its own table of the region handlers' cell steps, keyed
// by handler class and column identity. A region cell's explanation leads with "the region's
// grid handler", its class after it in parentheses for integrators; a cell the table does not
// know still gets one, with the value the host had computed before the handler.

#include "host/app/grid_body.h"

#include <QString>
#include <QStringList>

namespace host {

// The explanation of a cell; empty for a cell shown straight from its field. record is the
// row's record, handlers the classes of the grid's region handlers (GridBody::handlers).
QString explainCell(const KMVGridSetting &setting, const QStringList &handlers,
                    const GridColumn &column, const GridCell &cell, const TDXRecord &record);

// The same for a cell of a body.
QString explainCell(const KMVGridSetting &setting, const GridBody &body, int row, int column);

// The region handler's step for a column, from the host's table; empty when it has none.
QString regionCellStep(const QString &handlerClass, const QString &identity);

} // namespace host
