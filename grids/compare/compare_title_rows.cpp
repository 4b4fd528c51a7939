#include "grids/compare/compare_title_rows.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace compare {

void buildSideTitleRows(TDXGridSetting *setting)
{
    if (!setting)
        return;
    using U = NRTBaseGridSettingUtils;
    setting->setFixedEditCols(0);
    U::addOneTitleRow(setting, 0);
    U::combTitleCellHorizontal(setting, c_sCaption_SS, c_sIdentity_SS_SequenceNo,
                               c_sIdentity_SS_Accounts);
    U::combTitleCellHorizontal(setting, c_sCaption_SD, c_sIdentity_SD_SequenceNo,
                               c_sIdentity_SD_Accounts);
    U::combTitleCellVertical(setting);
}

} // namespace compare
