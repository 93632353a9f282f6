// The export commands of the views' context menus (and of the full-screen view, which
// forwards them here): the picture the menu named goes to a JPEG or a grey TIFF file,
// and the folder of the last file opens on the desktop.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/export/ExportCommands.h"
#include "lumivol/export/OpenLastSaveFolder.h"
#include "lumivol/view/ViewGeometry.h"
#include "platform/widgets/WaitCursor.h"

#include <QCoreApplication>

namespace lumivol {

// The picture the context menu named, whole, or false when there is none to save: a
// rendered picture replaced since the menu opened is not the one the user chose; a
// projection is taken once its worker has ended, never while it is being written.
bool CLumivolDlg::ExportSourceStillShown(ExportSourceView& source)
{
    ExportSource chosen = m_view.exportSource;
    if (!chosen.picture || chosen.width < 1 || chosen.height < 1)
        return false;
    if (chosen.viewType == kViewRendered) {
        if (chosen.generation != m_pictures.ZoomedGeneration)
            return false;
        // The zoomed picture is read only once its zoom worker has ended.
        if (chosen.picture == m_pictures.ZoomedPicture.data() && !m_workers->FinishZoom(ZoomKind::Rendering))
            return false;
    } else {
        if (const int p = ProjectionOfView(chosen.viewType); p >= 0) {
            m_workers->EndProjection(p);
            ProjectionDelivered(p);
        }
        chosen = ExportSourceOf(m_view, m_pictures, chosen.viewType);
        if (!chosen.picture)
            return false;
    }
    source.picture = {chosen.picture, chosen.width, chosen.height, m_view.BytesPerPixel == 4 ? 4 : 3};
    source.viewType = chosen.viewType;
    source.fullScreenOpen = !m_fullScreen.isNull();
    return true;
}

void CLumivolDlg::OnSaveToJpg()
{
    ExportSourceView source;
    if (!ExportSourceStillShown(source))
        return;
    platform::WaitCursor wait;
    SaveToJpg(source, QCoreApplication::applicationName());
}

void CLumivolDlg::OnSaveGrayscaleToTiff()
{
    ExportSourceView source;
    if (!ExportSourceStillShown(source))
        return;
    platform::WaitCursor wait;
    SaveGrayscaleToTiff(source, QCoreApplication::applicationName());
}

void CLumivolDlg::OnOpenLastSaveFolder()
{
    OpenLastSaveFolder();
}

}  // namespace lumivol
