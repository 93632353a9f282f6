#pragma once
// Lumivol's main window: the loaded volume as one axial slice, or as three projection
// views and the rendered view; the tools as buttons; every worker started by a command
// and joined from a window timer. The window does the window work (painting, controls,
// timers, workers); what it knows of the volume and its views is a ViewState, changed by
// the rules of lumivol/view. Other windows and the tests read that state and the
// pictures (const) and call the operations below.

#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/host/HostVolumeLink.h"
#include "lumivol/view/ViewGeometry.h"
#include "lumivol/view/ViewState.h"
#include "lumivol/zoom/ZoomWorkers.h"
#include "platform/widgets/TemplateDialog.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CLumivolApp;
class CPrismoClass;
class CRenderHandOver;
class CRenderWorker;

namespace lumivol {

class CFullPrismoView;
class CThresholdDlg;
class CProgressWindow;
class CWorkerThreads;

class CLumivolDlg : public platform::TemplateDialog, public CDicomLoadProgress {
public:
    explicit CLumivolDlg(CLumivolApp& app, QWidget* parent = nullptr);
    ~CLumivolDlg() override;

    // Shell.
    void OnInitDialog();
    void InitControlStates();
    void CloseDataset();
    void OnExit();
    // The part of the volume the next rendering takes (Box).
    void ComputeVolumeBox();
    // How many ranges the preset that "View Type" selects uses (0 to 4).
    int CountActiveRanges() const;

    // Opening a dataset and the slice display.
    void OnOpenDataset();
    void OpenDataset(bool browse);
    QString BrowseForDataFolder(const QString& start);
    QString GetLastFolder() const;
    void SetLastFolder(const QString& folder);
    bool LoadDataset();
    bool ReadDicomSeries();
    int16_t ReadOffsetFile() const;
    void SetProgressText(const QString& text, int percent) override;
    void UpdateTitle();
    void ShowSlice();
    void SliceToDisplay();
    void CreateGreyTable();
    void ApplyHuOffsetChange(int16_t difference);

    // Layout and painting.
    void OnViewAxials();
    void OnViewVolume();
    void Layout();
    void CheckColorDepth();
    // Draws the views that PaintMode selects into their pictures and shows them.
    void OnPaint();

    // Projections.
    void StartProjections();
    void OnMip();
    void OnRadiograph();
    void ChooseProjectionKind(bool maximum);
    int ProjectionKind() const;

    // Volume rendering (LumivolDlgRender.cpp).
    void OnCalculatePrismo();
    void StartRendering(bool start);
    void OnRenderDone(CPrismoClass& engine);
    void OnViewDirectionChosen();
    void SetViewDirection(int index);
    // Applies the View Direction selection (timers 109 and 102).
    void ApplyViewDirection();
    void OnPan();
    void OnZoom();
    void OnResetPanZoom();
    // Starts the zoom of the rendered picture for the rendered view.
    void ZoomRenderedPicture();
    // The rendered view's mouse, shared by the full-screen view: a press at `screen`
    // (screen coordinates), a move over a view frame of `frame` pixels (`aboutZ`: the
    // rotation's modifier key is held), the release.
    void RenderedMouseDown(const QPoint& screen);
    void RenderedMouseMove(const QPoint& screen, const QSize& frame, bool aboutZ);
    void RenderedMouseUp();
    bool RenderedDragActive() const { return m_renderDrag != RenderDrag::None; }
    // Picks a view direction or a preset (0 to 5) as the combos and menus do.
    void ChooseViewDirection(int index);
    void ChooseViewType(int index);
    // A full rendering is asked for or running.
    bool RenderingAhead() const;
    // The full-screen view: "View Full Screen" opens it or, when open, closes it.
    void OnViewFullScreen();
    void CloseFullScreen();
    CFullPrismoView* FullScreen() const;
    // The rendered picture as the full-screen view's exports take it.
    void SetRenderedExportSource();

    // The preset editor (LumivolDlgPresetEditor.cpp): "Prismo Params" opens it for the
    // View Type or closes it; "Identify" opens it on slot 0 in Identify mode or ends it.
    void OnPrismoParams();
    void OnIdentify();
    void ClosePresetEditor();
    CThresholdDlg* PresetEditor() const;
    CPrismoClass* RenderEngine() const;
    // Waits for a running render job (serving its sends) and deletes the worker.
    void DeleteRenderWorker();

    // The host's volume (host mode).
    bool ReadSharedVolume();

    // Sets the export source from ViewType; false (after telling why) when the view
    // has no picture to save.
    bool SetExportSource();

    // Mouse tools of the slice and projection views.
    int ViewHitTest(const QPoint& client);
    int ToolIndex() const;
    // The paging tool's step: shows slice `slice` (1 to VolumeSlices) and its title.
    void GoToSlice(int slice);

    // What the window knows of the volume and its views, and its pictures.
    const ViewState& View() const { return m_view; }
    const ViewPictures& Pictures() const { return m_pictures; }
    // Whether any projection worker, or the render worker, still exists; whether the
    // render job is running now.
    bool HasProjectionWorkers() const;
    bool HasRenderWorker() const { return bool(RenderWorker); }
    bool RenderJobRunning() const;
    // The zoom workers of the axial copy and the rendered view.
    const CZoomWorkers& Zooms() const { return *m_zooms; }
    // The loaded volume as its readers take it.
    SliceVolume StoreVolume() const;

protected:
    void onCommand(int id) override;
    void onTimer(int id) override;
    void onClose() override;
    void onLButtonDown(const QPoint& client) override;
    void onMouseMove(const QPoint& client, bool leftButton) override;
    void onLButtonUp(const QPoint& client) override;
    void onContextMenu(const QPoint& global) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void SaveWindowPosition();
    void PlaceWindow();
    void KeepFrameOnScreenWhileShowing();
    void FillCombos();
    void MoveExitButton();
    void ChooseTool(int id);
    void JoinProjectionWorkers();
    // Waits for a running render job (serving its sends); the worker and its engine stay.
    void JoinRenderJob();
    void OnProjectionTimer(int timer, int index);
    void OnProjectionsDoneTimer();
    void OnHostTimer();
    int WindowIndex() const;
    bool EnsureBuffer(std::vector<uint8_t>& buffer, size_t bytes);
    void PaintAxial();
    void PaintProjection(int index);
    void PaintRendered();
    void OpenStartFolderOnceShown(int stepsLeft);
    enum RenderTimer {
        kTimerRenderDone = 102,
        kTimerCalculate = 107,
        kTimerPendingAngles = 108,
        kTimerViewDirection = 109,
        kTimerViewType = 110,
    };
    void OnRenderTimer(int id);
    void OnRenderDoneTimer();
    void OnPendingAnglesTimer();
    void OnZoomDone(const ZoomCompletion& completion);
    void StartAxialZoom();
    void DropAxialCopy();
    bool RenderedMenuCommand(int id);
    void EnableRenderedTools();
    void CreateRenderHandOver();
    bool RenderEngineIdle() const;
    int ComboSelection(int id) const;
    void RequestPaint();
    void PagingDrag(const QPoint& client);
    void WindowLevelDrag(const QPoint& client);
    void AdoptHostVolume(const host::HostVolume& volume);

    // Scans DataFolder, reads the series into the slice store with HuOffset applied;
    // false when no series could be loaded.
    bool LoadSeries(VolumeDescription& volume);
    int16_t HuOffsetForFolder();
    void ShowLoadProgress();

    CLumivolApp& m_app;
    ViewState m_view;
    ViewPictures m_pictures;
    std::array<std::unique_ptr<CWorkerThreads>, kProjectionCount> ProjectionWorkers;
    std::unique_ptr<CRenderWorker> RenderWorker;
    std::unique_ptr<CRenderHandOver> RenderHandOver;
    std::unique_ptr<CProgressWindow> m_loadProgress;
    std::unique_ptr<host::CHostVolumeLink> m_hostLink;
    bool m_paintPending = false;
    bool m_shown = false;
    bool m_placingFrame = false;  // the window manager may still be framing the window
    bool m_pagingDrag = false;
    bool m_windowDrag = false;
    QPoint m_dragStart;
    int m_startSlice = 0;
    int16_t m_dragWidth = 0, m_dragLevel = 0;
    // The rendered view's drag: what it does and where it started.
    enum class RenderDrag { None, Zoom, Pan, Rotate };
    RenderDrag m_renderDrag = RenderDrag::None;
    QPoint m_renderDragStart;
    int m_startZoomStep = 0;
    int m_startPanX = 0, m_startPanY = 0;
    int m_pendingAngleX = 0, m_pendingAngleY = 0, m_pendingAngleZ = 0;
    QPointer<CFullPrismoView> m_fullScreen;
    QPointer<CThresholdDlg> m_editor;
    bool PresetEditorCommand(int id);
    void RefreshPresetEditor();
    void MarkEditorRanges(const int16_t* values, size_t count, uint8_t* target);
    // Last: the zoom workers go first, before the pictures they read and write.
    std::unique_ptr<CZoomWorkers> m_zooms;
};

// The one main window while it exists (the preset editor reaches it through this).
extern CLumivolDlg* MainDialog;

}  // namespace lumivol
