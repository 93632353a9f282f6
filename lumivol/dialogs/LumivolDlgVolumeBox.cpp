// What the next rendering takes: the volume box and the preset's ranges.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/presets/PresetStore.h"

#include <QComboBox>

namespace lumivol {

void CLumivolDlg::ComputeVolumeBox()
{
    VolumeBoxInput in;
    in.columns = VolumeColumns;
    in.rows = VolumeRows;
    in.slices = VolumeSlices;
    in.cubeSide = CubeSide;
    in.displayScale = DisplayScale;
    in.ccOffset = ProjectionOffset;
    in.box = isChecked(IDC_BOX);
    in.freehand = isChecked(IDC_FREEHAND);
    in.outline = FreehandOutline;
    in.boxCC = BoxCC;
    in.boxAP = BoxAP;
    Box = lumivol::ComputeVolumeBox(in);
}

int CLumivolDlg::CountActiveRanges() const
{
    const int slot = qobject_cast<QComboBox*>(control(IDC_VIEW_TYPE))->currentIndex() + 1;
    PresetStore store;
    store.LoadPresets();
    if (slot < 1 || slot >= kPresetSlotCount)
        return 0;
    int used = 0;
    for (int range = 1; range <= 4; ++range)
        used += store.Slots[slot].use[range] ? 1 : 0;
    return used;
}

}  // namespace lumivol
