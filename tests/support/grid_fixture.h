#pragma once

// Grid-setting fixtures: settings from a column list, the default layouts of the source tree,
// and compact texts of a setting for assertions.

#include "host/grid/grid_setting.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ts {

// Columns in the given order with caption = identity; one table setting per table name (field
// settings empty); no title rows.
std::unique_ptr<TDXGridSetting> makeSetting(const QStringList &identities,
                                            const QStringList &tables = {});

// The default layout of a frame from data/layouts/<host::layoutFileName(frameURL)> of the source
// tree; null (and a test failure with the reason) when it is missing or malformed.
std::unique_ptr<TDXGridSetting> loadLayout(const QString &frameURL);

// Identities of all columns / the visible columns, in column order.
QStringList columnIds(const KMVGridSetting &setting);
QStringList visibleIds(const KMVGridSetting &setting);

// The groups of every title row, rows separated by " | ", groups by a space:
// "送审[SS_BaseAmount_2..SS_Accounts] 审定[SD_BaseAmount_2..SD_Accounts]"; a group of one
// column reads "caption[id]".
QString titleGroupsText(const KMVGridSetting &setting);

} // namespace ts
