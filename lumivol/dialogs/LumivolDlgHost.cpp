// Host mode: the volume arrives in the host's shared memory instead of files.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/view/ViewGeometry.h"
#include "platform/widgets/ScreenInfo.h"

namespace lumivol {

bool CLumivolDlg::ReadSharedVolume()
{
    if (!m_hostLink)
        m_hostLink = std::make_unique<host::CHostVolumeLink>();
    host::HostVolume volume;
    if (!m_hostLink->ReadSharedVolume(volume))
        return false;
    AdoptHostVolume(volume);
    return true;
}

void CLumivolDlg::AdoptHostVolume(const host::HostVolume& volume)
{
    const host::HostHeader& h = volume.header;
    m_view.geometry.DisplayWidth = m_view.geometry.DisplayHeight = platform::workAreaHeight() - 180;
    AdoptVolume(m_view, {h.columns, h.rows, h.sliceCount, h.spacingX, h.spacingY, h.thickness, h.minimum, h.maximum},
                platform::workAreaHeight(), VolumeViewsRoom());
    m_view.geometry.CurrentSlice = std::max(h.sliceCount / 2, 1);
    UpdateTitle();
    // The table points into the host's memory: the store owns no slice buffer, so
    // none of them is ever freed as ours.
    m_app.FreeSlices();
    m_app.Slices = new qint16*[volume.slices.size()];
    for (size_t i = 0; i < volume.slices.size(); ++i)
        m_app.Slices[i] = volume.slices[i];
    m_app.SliceCount = 0;
}

}  // namespace lumivol
