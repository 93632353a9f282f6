// The removal tool: a click on the slice, while the Identify editor offers "Remove
// Object", cuts the connected object under it out of the loaded volume.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/axialtools/ViewGeometry.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/removal/RemoveObject.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

void CLumivolDlg::SetRemovalSource(RemovalSource source)
{
    m_removalSource = std::move(source);
}

std::optional<RemovalRange> CLumivolDlg::PendingRemoval() const
{
    if (!m_removalSource || !m_view.AxialMode || m_view.CurrentSlice < 1)
        return std::nullopt;
    return m_removalSource();
}

int64_t CLumivolDlg::RemoveObjectAt(const QPoint& client, const RemovalRange& range)
{
    if (!m_app.Slices || m_view.CurrentSlice < 1)
        return 0;
    const QPoint inView = client - controlRect(IDC_AXIAL_VIEW).topLeft();
    const QPoint voxel = VoxelScale::Axial(m_view.VolumeColumns, m_view.VolumeRows, m_view.DisplayWidth,
                                           m_view.DisplayHeight)
                             .ToVoxel(inView);
    platform::WaitCursor wait;
    // The workers read the store: it must not change under them.
    JoinProjectionWorkers();
    JoinRenderJob();
    const RemovalVolume volume{m_app.Slices, m_view.VolumeSlices, m_view.VolumeColumns, m_view.VolumeRows};
    const int64_t removed =
        RemoveObject(volume, {voxel.x(), voxel.y(), m_view.CurrentSlice}, range.low, range.high, range.marker);
    ShowSlice();
    StartProjections();
    return removed;
}

}  // namespace lumivol
