#pragma once
// Lumivol's main window: the loaded volume as one axial slice, or as three projection
// views and the rendered view; the tools as buttons; every worker started by a command
// and joined from a window timer. The window does the window work (painting, controls,
// timers, workers); what it knows of the volume and its views is a ViewState, changed by
// the rules of lumivol/view and by the mouse tools of lumivol/tools, to which one routing
// function hands the mouse. Other windows call the operations below; they and the
// tests read what the views show (the state and the pictures, const).

#include "lumivol/combined/CombinedCopies.h"
#include "lumivol/dialogs/MainWindowWorkers.h"
#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/host/HostVolumeLink.h"
#include "lumivol/setup/HuOffsetChange.h"
#include "lumivol/tools/MouseTools.h"
#include "lumivol/view/ViewGeometry.h"
#include "lumivol/view/ViewState.h"
#include "platform/widgets/TemplateDialog.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QPainter;

namespace lumivol {

class CLumivolApp;
class CPrismoClass;
class CFullPrismoView;
class CThresholdDlg;
class CProgressWindow;
class CRenderHandOver;
class CRenderWorker;
class CSetupDialog;
class CWorkerThreads;
struct ExportSourceView;

namespace dialogtest {
struct MainWindowProbe;
}

class CLumivolDlg : public platform::TemplateDialog, public CDicomLoadProgress {
public:
    explicit CLumivolDlg(CLumivolApp& app, QWidget* parent = nullptr);
    ~CLumivolDlg() override;

    // How many ranges the preset that "View Type" selects uses (0 to 4).
    int CountActiveRanges() const;

    // The slice display: the load's progress, and the grey picture of the current view
    // made again (after a window or a marked range changed).
    void SetProgressText(const QString& text, int percent) override;
    void SliceToDisplay();

    // The setup window (LumivolDlgSetup.cpp) ends itself through SetupDialogEnded and
    // changes the voxel size and offset in force. An offset change moves the loaded
    // values by its difference when they can take it, and refuses it whole otherwise.
    void SetupDialogEnded();
    void SetVoxelSize(double x, double y, double thickness);
    void SetHuOffset(int16_t offset);
    OffsetDifferences AllowedHuOffsetDifferences() const;
    bool ApplyHuOffsetChange(int difference);

    // Volume rendering, driven by the full-screen view too (LumivolDlgRender.cpp).
    void OnPan();
    void OnZoom();
    void OnResetPanZoom();
    // The rendered view's mouse, shared by the full-screen view: a press at `screen`
    // (screen coordinates), a move over a view frame of `frame` pixels (`aboutZ`: the
    // rotation's modifier key is held), the release. They take the routing of the
    // window's own mouse.
    void RenderedMouseDown(const QPoint& screen);
    void RenderedMouseMove(const QPoint& screen, const QSize& frame, bool aboutZ);
    void RenderedMouseUp();
    // Picks a view direction or a preset (0 to 5) as the combos and menus do.
    void ChooseViewDirection(int index);
    void ChooseViewType(int index);
    // A full rendering is asked for or running.
    bool RenderingAhead() const;
    // The preset editor's preview turned: the main view's next rendering starts there.
    void SetDragAngles(const ViewAngles& angles);
    // The full-screen view goes.
    void CloseFullScreen();
    // The rendered picture as the full-screen view's exports take it.
    void SetRenderedExportSource();

    // The preset editor (LumivolDlgPresetEditor.cpp) goes.
    void ClosePresetEditor();

    // What the views show: the state of the volume and its views, and the pictures.
    const ViewState& View() const { return m_view; }
    const ViewPictures& Pictures() const { return m_pictures; }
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
    // The tests and the benchmarks look inside through their probe
    // (tests/MainWindowProbes.h), never by the window's timers.
    friend struct dialogtest::MainWindowProbe;
    using platform::TemplateDialog::hasWindowTimer;
    // Nothing is under way: no worker runs, no request waits on a timer and the
    // engine is idle.
    bool AtRest() const;
    // The engine the rendered view re-renders with, and whether its full rendering
    // runs now.
    CPrismoClass* RenderEngine() const;
    bool RenderJobRunning() const { return m_workers->RenderJobRunning(); }

    // Shell.
    void OnInitDialog();
    void CloseDataset();
    // The part of the volume the next rendering takes (Box).
    void ComputeVolumeBox();
    // Opening a dataset and the slice display.
    void OpenDataset(bool browse);
    void ShowSlice();
    // The geometry of the current layout, and the width that the volume layout's two
    // views may take on the work area.
    void Layout();
    int VolumeViewsRoom() const;
    // Projections.
    void StartProjections();
    int ProjectionKind() const;
    bool HasProjectionWorkers() const;
    bool HasRenderWorker() const { return m_workers->Render() != nullptr; }
    // Volume rendering (LumivolDlgRender.cpp).
    void SetViewDirection(int index);
    // The combined bone and soft-tissue projections (LumivolDlgCombined.cpp).
    void SaveRmThresholds();
    bool RmActive() const;
    // The host's volume (host mode).
    bool ReadSharedVolume();
    // Sets the export source from ViewType; false (after telling why) when the view
    // has no picture to save.
    bool SetExportSource();
    // The removal tool (LumivolDlgRemoval.cpp). The Identify editor names the range
    // while its "Remove Object" is checked (the source answers nothing otherwise); a
    // left click on the slice then removes the object under it.
    using RemovalSource = std::function<std::optional<RemovalRange>()>;
    void SetRemovalSource(RemovalSource source);
    // The measuring tools' results: the finished region's statistics (none while no
    // region is finished, or over no voxel) and the distance shown.
    std::optional<RoiStatistics> RegionStatistics() const;
    std::optional<double> MeasuredDistance() const;
    // The view under a point of the window (it becomes the current view), and the tool
    // button checked.
    int ViewHitTest(const QPoint& client);
    int ToolIndex() const;

    // Commands and steps of the window itself.
    void InitControlStates();
    void OnExit();
    // Opening a dataset and the slice display.
    void OnOpenDataset();
    QString BrowseForDataFolder(const QString& start);
    QString GetLastFolder() const;
    void SetLastFolder(const QString& folder);
    bool LoadDataset();
    bool ReadDicomSeries();
    void UpdateTitle();
    void CreateGreyTable();
    // The grey pictures of the current slice and of a finished projection, each
    // through its view's window.
    void WindowSlice();
    void WindowProjection(int p);
    void ProjectionDelivered(int p);
    // "General Setup" toggles the setup window (LumivolDlgSetup.cpp), which ends
    // itself through SetupDialogEnded and changes the voxel size and offset in force.
    void OnGeneralSetup();
    StoreValues LoadedValues() const;
    // The about box (LumivolDlgAbout.cpp): modal, closing by itself.
    void ShowSplash();
    void OnAbout();
    // Layout and painting.
    void OnViewAxials();
    void OnViewVolume();
    void CheckColorDepth();
    // Draws the views that PaintMode selects into their pictures and shows them.
    void OnPaint();
    void OnMip();
    void OnRadiograph();
    void ChooseProjectionKind(bool maximum);
    // Volume rendering (LumivolDlgRender.cpp).
    void OnCalculatePrismo();
    void StartRendering(bool start);
    void OnRenderDone(CPrismoClass& engine);
    void OnViewDirectionChosen();
    // Applies the View Direction selection (timers 109 and 102).
    void ApplyViewDirection();
    // Starts the zoom of the rendered picture for the rendered view.
    void ZoomRenderedPicture();
    // The full-screen view: "View Full Screen" opens it or, when open, closes it.
    void OnViewFullScreen();
    // The preset editor (LumivolDlgPresetEditor.cpp): "Prismo Params" opens it for the
    // View Type or closes it; "Identify" opens it on slot 0 in Identify mode or ends it.
    void OnPrismoParams();
    void OnIdentify();
    // Waits for a running render job (serving its sends) and deletes the worker.
    void DeleteRenderWorker();
    // The combined bone and soft-tissue projections (LumivolDlgCombined.cpp).
    void OnCalcRm();
    void RecalculateProjections();
    // The context menus' exports (LumivolDlgExport.cpp).
    void OnSaveToJpg();
    void OnSaveGrayscaleToTiff();
    void OnOpenLastSaveFolder();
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
    // The window (0 to 8) of a view type, with the projection kind checked.
    int WindowIndex(int viewType) const;
    bool EnsureBuffer(std::vector<uint8_t>& buffer, size_t bytes);
    void PaintAxial();
    void PaintProjection(int index);
    void PaintRendered();
    // Marks the current view in the volume layout with its frame.
    void DrawViewFrame(QPainter& p, const QColor& colour) const;
    void MarkCurrentView(QPainter& p, int viewType) const;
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
    // The one way from the mouse to the tools: a press chooses the tool for the view
    // under it, the moves and the release go to that tool, and what the tool answers
    // is carried out here (LumivolDlgTools.cpp).
    void RouteMouse(MouseAction action, int viewType, const ToolEvent& event);
    ToolEffect PressTool(int viewType, const ToolEvent& event);
    ToolEffect PressRendered(const ToolEvent& event);
    void ApplyToolEffect(const ToolEffect& effect);
    // A point of the dialog in the view's own pixels, with the view's size.
    ToolEvent EventIn(int viewType, const QPoint& client) const;
    // The window the W/L tool changes in the view under the last button-down.
    WindowTarget CurrentWindowTarget() const;
    // Removes the object under the click from the loaded volume once nothing reads it.
    ToolEffect RemoveObjectAt(const ToolEvent& event, const RemovalRange& range);
    // The rotation drag's picture, and its end (LumivolDlgRenderMouse.cpp).
    void RenderRotation();
    void EndRotation();
    void AdoptHostVolume(const host::HostVolume& volume);
    bool ExportSourceStillShown(ExportSourceView& source);
    std::optional<RemovalRange> PendingRemoval() const;
    std::optional<RemovalRange> IdentifyRemovalRange() const;
    void InstallAboutCommands();
    // "Slabs" and "Auto Calc" (LumivolDlgSlabs.cpp).
    void OnSlabs();
    void OnAutoCalc();
    int AutoSlabs() const;
    // The slab lines limit the projections while "Slabs" is checked.
    void RecomputeForSlabs();
    void OnSlabProjectionsDone();
    void FillSlabBox(CWorkerThreads& worker) const;
    void DrawSlabMarks(QPainter& p, int viewType) const;
    // The volume-edit tools (LumivolDlgVolumeEdit.cpp).
    void ChooseVolumeEdit(int id);
    // Whether the view's box is drawn, and so can be dragged.
    bool BoxDrawn(int viewType) const;
    void DrawFreehandOutline(QPainter& p) const;
    void ProjectAndCopy(bool maximum);
    void ChooseBoneSource(bool asRad);
    void ChooseRmWindow(bool bone);
    bool RmWindowOfView(CombinedView& view, CombinedWindowKind& kind) const;
    void AboutMenu(const QPoint& global);
    // The measuring tools' marks and texts (LumivolDlgMeasure.cpp).
    void DrawMeasurements(QPainter& p, int viewType);

    // Scans DataFolder, reads the series into the slice store with HuOffset applied;
    // false when no series could be loaded.
    bool LoadSeries(VolumeDescription& volume);
    int16_t ApplyFolderOffset(const StoreValues& store, VolumeDescription& volume);
    void ShowLoadProgress();

    // What the window is doing, apart from what it shows: its controls are being set
    // up (tools then do not recompute), a folder was chosen for the open in progress,
    // the current layout has been applied, which views the next paint draws (0 all,
    // else the view type's one), a full rendering runs, a view direction waits for it.
    struct WindowFlags {
        bool Initialising = false;
        bool FolderChosen = false;
        bool LayoutDone = false;
        int PaintMode = 0;
        bool Rendering = false;
        bool ViewChangePending = false;
    };

    CLumivolApp& m_app;
    ViewState m_view;
    WindowFlags m_flags;
    ViewPictures m_pictures;
    std::unique_ptr<CRenderHandOver> RenderHandOver;
    std::unique_ptr<CProgressWindow> m_loadProgress;
    std::unique_ptr<host::CHostVolumeLink> m_hostLink;
    std::unique_ptr<CSetupDialog> m_setup;
    bool m_paintPending = false;
    bool m_shown = false;
    bool m_placingFrame = false;  // the window manager may still be framing the window
    // The mouse tools with their drags, on m_view.
    MouseTools m_tools{m_view};
    RemovalSource m_removalSource;
    CombinedCopies m_rmCopies;
    std::vector<uint8_t> m_freehandMask;  // the render job's; freed once the job is deleted
    // A projection's window changed while its worker ran: applied when it delivers.
    std::array<bool, kProjectionCount> m_rewindowOnDelivery{};
    // The view angles a direction chosen while the engine was busy waits with.
    ViewAngles m_pendingAngles;
    QPointer<CFullPrismoView> m_fullScreen;
    QPointer<CThresholdDlg> m_editor;
    bool PresetEditorCommand(int id);
    void RefreshPresetEditor();
    void ShowDatasetRangeInEditor();
    void MarkEditorRanges(const int16_t* values, size_t count, uint8_t* target);
    // Last: the workers go first, before the pictures they read and write.
    std::unique_ptr<CMainWindowWorkers> m_workers;
};

}  // namespace lumivol
