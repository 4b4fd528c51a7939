/*
 * Resets the fixed editable columns and adds the heading row; callers must have removed the host's
 * row 0 and added their columns beforehand.
 */
#include "grids/compare/compare_title_rows.h"

#include "grids/common/side_title_row.h"

#include "host/framework/names.h"
#include "host/grid/grid_utils.h"

namespace compare {

void buildSideTitleRows(TDXGridSetting *setting)
{
    if (!setting)
        return;
    setting->setFixedEditCols(0);
    hlj::addSideTitleRow(setting, c_sIdentity_SS_SequenceNo, c_sIdentity_SS_Accounts,
                         c_sIdentity_SD_SequenceNo, c_sIdentity_SD_Accounts);
}

} // namespace compare
