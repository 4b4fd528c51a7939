#pragma once

// What the region changed in a grid, in the words of the people who use it: columns named by
// their captions (with the side, 送审 or 审定, where two columns share a caption), a column
// removed and added again as "rebuilt", title groups as spans ("送审 over 计算基础 … 金额"),
// rules as what they do ("red bold on 单价 when …", the condition as its formula), alignments
// as left, centre and right. Read from the setting's journal; the raw calls stay in the journal
// for integrators.

#include "host/app/grid_body.h"
#include "host/app/grid_frame.h"
#include "host/grid/grid_setting.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace host {

// A heading ("Columns added", ...) and its items, in the order of the headings; empty when the
// journal holds nothing. after is the customised setting, before the default layout's columns:
// together they give every identity the journal names its caption. gridTitle, when given, names
// the grid's own table (the frame's title) where an entry names that table; another table is
// named by the text its rows show ("the 合同 rows"). A field is named by the caption of another
// column binding it, in this grid or in another layout of its table beside layoutPath (the
// grid's own layout file, when given), else described by its column with its identity ("the
// 送审 单价 field (SS_Rate)"). hostTitleRows, the default layout's title rows, tells a removed
// title row of the host's from one the region added (-1: as many as the removals need, so every
// row the region did not add is the host's). The raw calls stay in the journal.
using ChangeSummary = QList<QPair<QString, QStringList>>;
ChangeSummary summarizeChanges(const GridJournal &journal, const KMVGridSetting &after,
                               const QVector<ColumnSnapshot> &before,
                               const QString &gridTitle = QString(),
                               const QString &layoutPath = QString(), int hostTitleRows = -1);
// A frame's changes, its grid's table named by the frame's title; empty for a frame without a
// setting.
ChangeSummary summarizeFrameChanges(const FrameRun &run);
// The same with the identities as the only names (no setting at hand).
ChangeSummary summarizeJournal(const GridJournal &journal);

// A colour as people name it ("red"), or #RRGGBB for one without a common name.
QString colourName(quint32 argb);

} // namespace host
