// The removal tool: a click on the slice, while the Identify editor offers "Remove
// Object", cuts the connected object under it out of the loaded volume.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

void CLumivolDlg::SetRemovalSource(RemovalSource source)
{
    m_removalSource = std::move(source);
}

std::optional<RemovalRange> CLumivolDlg::PendingRemoval() const
{
    if (!m_removalSource || !m_view.choice.AxialMode || m_view.geometry.CurrentSlice < 1)
        return std::nullopt;
    return m_removalSource();
}

// The workers read the store: they end before it changes under them.
ToolEffect CLumivolDlg::RemoveObjectAt(const ToolEvent& event, const RemovalRange& range)
{
    if (!m_app.Slices || m_view.geometry.CurrentSlice < 1)
        return {};
    platform::WaitCursor wait;
    JoinProjectionWorkers();
    JoinRenderJob();
    const RemovalVolume volume{m_app.Slices, m_view.geometry.VolumeSlices, m_view.geometry.VolumeColumns,
                               m_view.geometry.VolumeRows};
    return m_tools.removal.Press(event, m_view.geometry, volume, range);
}

}  // namespace lumivol
