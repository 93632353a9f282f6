// "Slabs" and "Auto Calc": whether the slab lines show, and when the projections
// follow them ("AutoSlabs" of "Default Settings": 0 never, 1 when a drag ends, 2 on
// every movement).

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/axialtools/SlabLines.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "platform/Profile.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

void CLumivolDlg::OnSlabs()
{
    RequestPaint();
}

void CLumivolDlg::OnAutoCalc()
{
    platform::Profile& profile = platform::applicationProfile();
    const int autoSlabs = NextAutoSlabs(profile.getInt("Default Settings", "AutoSlabs", 0));
    profile.writeInt("Default Settings", "AutoSlabs", autoSlabs);
    setCheck(IDC_AUTO_CALC, autoSlabs != 0);
    setControlText(IDC_AUTO_CALC, dialogString(AutoSlabsLabelString(autoSlabs)));
    if (autoSlabs == 0)
        return;
    platform::WaitCursor wait;
    ChooseProjectionKind(isChecked(IDC_MIP));
}

}  // namespace lumivol
