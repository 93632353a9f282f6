#pragma once
// The preset editor: the four CT ranges of one preset slot, with their sliders,
// colours and looks, applied and saved as they change. In normal mode it edits the
// slot of the main window's View Type and previews every change in its own picture;
// in Identify mode it shows range 4 of slot 0 only, and every change makes the main
// window mark that range in its slice.

#include "lumivol/presets/PresetStore.h"
#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/RenderJob.h"
#include "lumivol/tools/RotationTool.h"
#include "lumivol/view/PresetEditorRules.h"
#include "lumivol/zoom/ZoomWorkers.h"
#include "platform/widgets/TemplateDialog.h"

#include <memory>
#include <vector>

namespace lumivol {

class CLumivolDlg;
class CThresholdDlg;

// The preview engine's pictures go to its editor at once (the preview renders on the
// GUI thread); its progress and picture scale concern nobody else.
class PreviewListener : public PrismoListener {
public:
    explicit PreviewListener(CThresholdDlg& editor) : m_editor(editor) {}
    void progressChanged(int, const QString&) override {}
    void pictureReady(CPrismoClass& engine, bool) override;
    void pictureScaleChanged(double) override {}

private:
    CThresholdDlg& m_editor;
};

class CThresholdDlg : public platform::TemplateDialog {
public:
    enum class Mode { Normal, Identify };
    CThresholdDlg(CLumivolDlg& main, int slot, std::int16_t datasetMin, std::int16_t datasetMax, Mode mode);
    ~CThresholdDlg() override;

    // Layout, position, the store loaded and shown; run again when the slot changes.
    void OnInitDialog();
    void SetSlot(int slot) { m_store.CurrentSlot = slot; }
    // The dataset's CT range changed (another dataset, an HU offset): the sliders and
    // the checks of Apply take the new one, which the window shows.
    void SetDatasetRange(std::int16_t datasetMin, std::int16_t datasetMax);
    int Slot() const { return m_store.CurrentSlot; }
    void ShowPreset();
    void OnApply();
    void SaveThreshWindowPos();
    bool IdentifyMode() const { return m_mode == Mode::Identify; }
    // The ranges of the slot as edited, for the main window's marks.
    RangeMarks CurrentMarks() const;
    // The "Remove Object" check of the Identify mode: the removal tool reads it.
    bool RemoveObjectChecked() const;
    const PresetStore& Store() const { return m_store; }

    // The preview.
    void OnPreview();
    void OnFullResolutionPreview();
    int PreviewCount() const { return m_previewCount; }
    int LastPreviewStep() const { return m_lastPreviewStep; }
    CPrismoClass* PreviewEngine() const { return m_preview ? m_preview->Engine.get() : nullptr; }
    QSize PictureRect() const { return m_pictureRect; }

protected:
    void onCommand(int id) override;
    void onHScroll(int id, int code, int position) override;
    void onEditChange(int id) override;
    void onClose() override;
    void onLButtonDown(const QPoint& client) override;
    void onMouseMove(const QPoint& client, bool leftButton) override;
    void onLButtonUp(const QPoint& client) override;
    // The frame is known once shown: the window is placed again with it.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PreviewListener;
    void LayoutForMode();
    void PlaceWindow();
    QRect MainCommands() const;
    void OnOK();
    void OnCancel();
    void OnUseRange();
    void OnRangeColor(int k);
    void OnResetToDefaults();
    void ConnectTypingDone();
    void ApplyTypedField();
    PresetEditorValues ControlValues() const;
    bool TransparenciesAreTaken();
    void ShowStoredTransparencies();
    void LoadAndShow();
    static QString TransparencyText(double percent);
    void SetRangeControls(int k, CtRange range);
    void RedrawMainSlice();
    void End();
    // Previews the latest slider position once the burst of slider events is over.
    void SchedulePreview(int step);
    bool MainHasActiveRange() const;
    void OnPreviewRendered(CPrismoClass& engine);
    // No preview picture and no engine to turn, as in an editor just opened.
    void DropPreview();
    void ZoomPreview(const CPrismoClass& engine);
    void PaintPreview();

    CLumivolDlg& m_main;
    Mode m_mode;
    PresetStore m_store;
    std::int16_t m_sliderMin, m_sliderMax;
    bool m_applied = false;
    bool m_showing = false;  // the controls are being filled: their notices are not the user's
    int m_typedField = 0;    // the CT field being typed into, applied once the typing is done

    // Preview.
    std::unique_ptr<PreviewListener> m_listener;
    std::unique_ptr<CRenderJob> m_preview;
    std::vector<uint8_t> m_pictureCopy, m_zoomed;
    QSize m_copySize, m_zoomedSize, m_pictureRect;
    int m_previewStep = 2;
    int m_scheduledStep = 0;
    int m_previewCount = 0, m_lastPreviewStep = 0;
    RotationTool m_rotation;
    ToolEvent RotationEvent(const QPoint& client) const;
    CZoomWorkers m_zooms;
};

}  // namespace lumivol
