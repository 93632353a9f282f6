// The series loader's side of opening a folder.

#include "lumivol/dialogs/LumivolDlg.h"

namespace lumivol {

bool CLumivolDlg::LoadSeries(SeriesGeometry&)
{
    // The series loader is not part of the program yet: no folder loads.
    return false;
}

}  // namespace lumivol
