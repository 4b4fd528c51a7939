#pragma once

// Walks over a grid setting's table settings, shared by the extensions that change one table
// setting at a time.

#include "host/grid/grid_setting.h"

namespace grids {

// Calls visit(table) for each table setting from the first to the last, skipping null ones.
// The count is read again before each step, so a visit may change it.
template <class Visit> void forEachTableSetting(TDXGridSetting *setting, Visit visit)
{
    KMVTableSettings *tables = setting->tableSettings();
    for (int i = 0; i < tables->count(); ++i) {
        if (KMVTableSetting *table = tables->items(i))
            visit(table);
    }
}

} // namespace grids
