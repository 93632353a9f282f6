// The main window's side of the preset editor: opening and closing it, refreshing it
// when the View Type or the dataset's range changes, and the Identify mode's range
// marks in the slice.

#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ThresholdDlg.h"

#include <QComboBox>

namespace lumivol {

bool CLumivolDlg::PresetEditorCommand(int id)
{
    if (id == IDC_PRISMO_PARAMS)
        OnPrismoParams();
    else if (id == IDC_IDENTIFY)
        OnIdentify();
    else
        return false;
    return true;
}

void CLumivolDlg::OnPrismoParams()
{
    if (m_editor) {
        ClosePresetEditor();
        return;
    }
    ComputeVolumeBox();
    m_editor = new CThresholdDlg(*this, ComboSelection(IDC_VIEW_TYPE) + 1, m_view.geometry.DatasetMin,
                                 m_view.geometry.DatasetMax, CThresholdDlg::Mode::Normal);
    m_editor->show();
}

void CLumivolDlg::OnIdentify()
{
    ChooseTool(IDC_PAGING);
    const bool on = !isChecked(IDC_IDENTIFY);
    setCheck(IDC_IDENTIFY, on);
    m_view.choice.IdentifyMode = on;
    if (on) {
        ClosePresetEditor();
        m_editor = new CThresholdDlg(*this, 0, m_view.geometry.DatasetMin, m_view.geometry.DatasetMax,
                                     CThresholdDlg::Mode::Identify);
        m_editor->show();
        SetRemovalSource([this] { return IdentifyRemovalRange(); });
    } else if (m_editor) {
        m_editor->SaveThreshWindowPos();
        ClosePresetEditor();
    }
    if (m_view.choice.AxialMode)
        SliceToDisplay();
}

// While the Identify editor offers "Remove Object" checked, a click on the slice cuts
// out the object in its range 4; the dataset's lowest value replaces it.
std::optional<RemovalRange> CLumivolDlg::IdentifyRemovalRange() const
{
    if (!m_editor || !m_editor->IdentifyMode() || !m_editor->RemoveObjectChecked())
        return std::nullopt;
    const PrismoSettings& identify = m_editor->Store().Slots[0];
    return RemovalRange{identify.low[4], identify.high[4], m_view.geometry.DatasetMin};
}

// The editor may be in one of its own handlers: it goes once that has returned.
void CLumivolDlg::ClosePresetEditor()
{
    if (!m_editor)
        return;
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
}

// A new View Type: an open editor shows that type's slot.
void CLumivolDlg::RefreshPresetEditor()
{
    if (!m_editor || m_editor->IdentifyMode())
        return;
    m_editor->SetSlot(ComboSelection(IDC_VIEW_TYPE) + 1);
    m_editor->OnInitDialog();
}

// A new dataset, or new values: an open editor checks and slides within their range.
void CLumivolDlg::ShowDatasetRangeInEditor()
{
    if (m_editor)
        m_editor->SetDatasetRange(m_view.geometry.DatasetMin, m_view.geometry.DatasetMax);
}

void CLumivolDlg::MarkEditorRanges(const int16_t* values, size_t count, uint8_t* target)
{
    if (m_view.choice.IdentifyMode && m_editor)
        PaintRangeMarks(values, count, m_editor->CurrentMarks(), target, m_view.BytesPerPixel);
}

}  // namespace lumivol
