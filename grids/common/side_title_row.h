#pragma once

// The heading row over the two audit sides that most grids of the region build.

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace hlj {

// A new title row 0 with the submitted block (ssFirst to ssLast) under c_sCaption_SS and the
// approved block (sdFirst to sdLast) under c_sCaption_SD; every other title cell merged with
// the cell below it.
inline void addSideTitleRow(KMVGridSetting *setting, const QString &ssFirst, const QString &ssLast,
                            const QString &sdFirst, const QString &sdLast)
{
    NRTBaseGridSettingUtils::addOneTitleRow(setting, 0);
    NRTBaseGridSettingUtils::combTitleCellHorizontal(setting, c_sCaption_SS, ssFirst, ssLast);
    NRTBaseGridSettingUtils::combTitleCellHorizontal(setting, c_sCaption_SD, sdFirst, sdLast);
    NRTBaseGridSettingUtils::combTitleCellVertical(setting);
}

} // namespace hlj
