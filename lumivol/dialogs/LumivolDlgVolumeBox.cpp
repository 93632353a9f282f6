// What the next rendering takes: the volume box and the preset's ranges.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/presets/PresetStore.h"
#include "lumivol/view/ViewGeometry.h"

#include <QComboBox>

namespace lumivol {

void CLumivolDlg::ComputeVolumeBox()
{
    lumivol::ComputeVolumeBox(m_view, isChecked(IDC_BOX), isChecked(IDC_FREEHAND));
}

int CLumivolDlg::CountActiveRanges() const
{
    const int slot = qobject_cast<QComboBox*>(control(IDC_VIEW_TYPE))->currentIndex() + 1;
    PresetStore store;
    store.LoadPresets();
    if (slot < 1 || slot >= kPresetSlotCount)
        return 0;
    return store.Slots[slot].ActiveRangeCount();
}

}  // namespace lumivol
