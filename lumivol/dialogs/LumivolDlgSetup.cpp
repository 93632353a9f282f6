// "General Setup": the modeless setup window, and what it changes in the main window.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/SetupDialog.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

// A second press closes the window; an offset typed but not confirmed still applies
// to the loaded values (it is not saved) when they can take it, and is then in force.
void CLumivolDlg::OnGeneralSetup()
{
    if (m_setup) {
        const int difference = m_setup->OffsetDifference();
        if (m_setup->OffsetChanged() && m_setup->OffsetFitsTheDataset() && ApplyHuOffsetChange(difference))
            SetHuOffset(int16_t(m_view.geometry.HuOffset + difference));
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

StoreValues CLumivolDlg::LoadedValues() const
{
    return {m_app.Slices, m_view.geometry.VolumeSlices, m_view.geometry.SlicePixels};
}

OffsetDifferences CLumivolDlg::AllowedHuOffsetDifferences() const
{
    platform::WaitCursor wait;
    return AllowedOffsetDifferences(LoadedValues());
}

// Workers read the store: it changes only once they have ended. The render worker
// stays, with its engine, for later re-renders.
bool CLumivolDlg::ApplyHuOffsetChange(int difference)
{
    if (!m_app.Slices || !AllowedHuOffsetDifferences().Allows(difference))
        return false;
    platform::WaitCursor wait;
    JoinProjectionWorkers();
    JoinRenderJob();
    const std::optional<StoreRange> range = ApplyOffsetDifference(LoadedValues(), difference);
    if (range) {
        m_view.geometry.DatasetMin = int16_t(range->minimum);
        m_view.geometry.DatasetMax = int16_t(range->maximum);
        ShowDatasetRangeInEditor();
    }
    ShowSlice();
    StartProjections();
    return range.has_value();
}

}  // namespace lumivol
