// "General Setup": the modeless setup window, and what it changes in the main window.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/SetupDialog.h"

namespace lumivol {

// A second press closes the window; an offset typed but not confirmed still applies
// to the loaded values (it is not saved).
void CLumivolDlg::OnGeneralSetup()
{
    if (m_setup) {
        if (m_setup->OffsetChanged())
            ApplyHuOffsetChange(m_setup->OffsetDifference());
        m_setup.reset();
        return;
    }
    m_setup = std::make_unique<CSetupDialog>(*this, m_view.geometry.DatasetMin, m_view.geometry.DatasetMax);
    m_setup->show();
}

// Called by the setup window as it ends: it goes once its handler has returned.
void CLumivolDlg::SetupDialogEnded()
{
    if (!m_setup)
        return;
    m_setup->hide();
    m_setup.release()->deleteLater();
}

void CLumivolDlg::SetVoxelSize(double x, double y, double thickness)
{
    m_view.geometry.PixelSpacingX = x;
    m_view.geometry.PixelSpacingY = y;
    m_view.geometry.SliceThickness = thickness;
}

void CLumivolDlg::SetHuOffset(int16_t offset)
{
    m_view.geometry.HuOffset = offset;
}

}  // namespace lumivol
