#pragma once
// Lumivol's main window: the loaded volume as one axial slice, or as three projection
// views and the rendered view; the tools as buttons; every worker started by a command
// and joined from a window timer. Members are named as the rest of the program knows
// them: other windows and the tests read them directly.

#include "lumivol/dialogs/VolumeBox.h"
#include "lumivol/dicom/DicomLoadProgress.h"
#include "lumivol/host/HostVolumeLink.h"
#include "lumivol/settings/WindowLevelSettings.h"
#include "platform/widgets/TemplateDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CLumivolApp;
class CPrismoClass;
class CRenderHandOver;
class CRenderWorker;

namespace lumivol {

class CProgressWindow;
class CWorkerThreads;

class CLumivolDlg : public platform::TemplateDialog, public CDicomLoadProgress {
public:
    // The three projection views, in the order their workers start.
    enum Projection { kCC = 0, kAP = 1, kLL = 2, kProjectionCount = 3 };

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
    CPrismoClass* RenderEngine() const;
    // Waits for a running render job (serving its sends) and deletes the worker.
    void DeleteRenderWorker();
    std::unique_ptr<CRenderWorker> RenderWorker;
    std::unique_ptr<CRenderHandOver> RenderHandOver;
    std::vector<uint8_t> DisplayPicture;  // the rendered picture in the display format
    int RenderedWidth = 0, RenderedHeight = 0;
    bool Rendering = false;
    bool HasRenderedPicture = false;
    double SamplingStep = 1.0;
    double PictureScale = 1.0;

    // The host's volume (host mode).
    bool ReadSharedVolume();

    // The picture the exports save, set by the context menu.
    struct ExportSource {
        int width = 0;
        int height = 0;
        const uint8_t* picture = nullptr;
        QString name;
    };
    ExportSource Export;
    // Sets Export from ViewType; false (after telling why) when the view has none.
    bool SetExportSource();

    // Mouse tools of the slice and projection views.
    int ViewHitTest(const QPoint& client);
    int ToolIndex() const;

    bool AxialMode = true;
    int ViewType = 0;
    int PaintMode = 0;
    int VolumeColumns = 0, VolumeRows = 0, VolumeSlices = 0;
    int CurrentSlice = 0;
    int SliceBytes = 0, SlicePixels = 0;
    QString DataFolder;
    double PixelSpacingX = 0, PixelSpacingY = 0, SliceThickness = 0;
    int16_t DatasetMin = 0, DatasetMax = 0;
    int16_t HuOffset = 0;
    int ValueRange = 4096, ValueShift = 12;
    int CubeSide = 0;
    int DisplayWidth = 0, DisplayHeight = 0;
    double DisplayScale = 0.35;
    double AxialScale = 0;
    int BytesPerPixel = 0;
    int ViewWidth = 0, ViewHeight = 0;
    bool Initialising = false;
    bool FolderChosen = false;
    bool LayoutDone = false;
    WindowLevelSettings Windows;

    // Boxes of the projection views in voxels: left, top, right, bottom.
    std::array<int, 4> BoxCC{}, BoxAP{}, BoxLL{};
    // Slab bounds: columns and rows in view pixels, slices in voxels.
    int SlabX0 = 0, SlabX1 = 0, SlabY0 = 0, SlabY1 = 0, SlabZ0 = 0, SlabZ1 = 0;

    // The pictures in the display format (3 or 4 bytes a pixel, blue, green, red).
    std::vector<int16_t> SliceCopy;
    std::vector<uint8_t> AxialPicture;
    std::vector<uint8_t> GreyTable;
    std::array<std::vector<int16_t>, kProjectionCount> Projections;
    std::array<std::vector<uint8_t>, kProjectionCount> ProjectionPictures;
    std::array<std::vector<uint8_t>, kProjectionCount> ScaledProjections;
    std::array<bool, kProjectionCount> ScaledValid{};
    // The horizontal offset of the volume in the "CC" and "AP" pictures.
    int ProjectionOffset = 0;

    std::array<std::unique_ptr<CWorkerThreads>, kProjectionCount> ProjectionWorkers;

    // The freehand outline of the "CC" view, in voxel units, and the rendering's box.
    std::vector<QPoint> FreehandOutline;
    VolumeBox Box;

protected:
    void onCommand(int id) override;
    void onTimer(int id) override;
    void onClose() override;
    void onLButtonDown(const QPoint& client) override;
    void onMouseMove(const QPoint& client, bool leftButton) override;
    void onLButtonUp(const QPoint& client) override;
    void onContextMenu(const QPoint& global) override;
    void showEvent(QShowEvent* event) override;

private:
    void SaveWindowPosition();
    void PlaceWindow();
    void FillCombos();
    void MoveExitButton();
    void ChooseTool(int id);
    void JoinProjectionWorkers();
    void OnProjectionTimer(int timer, int index);
    void OnProjectionsDoneTimer();
    void OnHostTimer();
    void DeriveGeometry(int columns, int rows, int slices, int workAreaHeight);
    void SetViewBoxesAndSlabs();
    int WindowIndex() const;
    bool EnsureBuffer(std::vector<uint8_t>& buffer, size_t bytes);
    void PaintAxial();
    void PaintProjection(int index);
    void PaintRendered();
    enum RenderTimer { kTimerRenderDone = 102, kTimerViewDirection = 109, kTimerViewType = 110 };
    void OnRenderTimer(int id);
    void CreateRenderHandOver();
    bool RenderEngineIdle() const;
    int ComboSelection(int id) const;
    void RequestPaint();
    void PagingDrag(const QPoint& client);
    void WindowLevelDrag(const QPoint& client);
    void AdoptHostVolume(const host::HostVolume& volume);

    // What a loaded series tells of its volume.
    struct SeriesGeometry {
        int columns = 0, rows = 0, slices = 0;
        double spacingX = 0, spacingY = 0, thickness = 0;
        int16_t minimum = 0, maximum = 0;
    };
    // Scans DataFolder, reads the series into the slice store with HuOffset applied;
    // false when no series could be loaded.
    bool LoadSeries(SeriesGeometry& geometry);
    int16_t ChooseHuOffset();
    void ShowLoadProgress();

    CLumivolApp& m_app;
    std::unique_ptr<CProgressWindow> m_loadProgress;
    std::unique_ptr<host::CHostVolumeLink> m_hostLink;
    bool m_paintPending = false;
    bool m_shown = false;
    bool m_pagingDrag = false;
    bool m_windowDrag = false;
    QPoint m_dragStart;
    int m_startSlice = 0;
    int16_t m_dragWidth = 0, m_dragLevel = 0;
};

// The one main window while it exists (the preset editor reaches it through this).
extern CLumivolDlg* MainDialog;

}  // namespace lumivol
