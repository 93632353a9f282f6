/*
 * Builds the main window, restores its settings and place on the screen, and hands commands and
 * timer ticks to the handlers that do the work. Long jobs run in m_workers; a command starts one
 * and a window timer polls it until its result can be taken. The constructor runs the whole set-up
 * before the window is shown, and the first show then triggers the first paint. Closing a dataset
 * ends the workers before it drops the pictures they write, and that order must stay.
 */
#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/dialogs/SetupDialog.h"
#include "lumivol/projection/WorkerThreads.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/renderworker/RenderHandOver.h"
#include "lumivol/view/SlabLines.h"
#include "lumivol/view/WindowPlacement.h"
#include "platform/Profile.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

namespace lumivol {

namespace {

const QString kDefaultSettings = QStringLiteral("Default Settings");
const QString kWindowPositions = QStringLiteral("Default WindowPositions");

// These IDs share one switch in onTimer with the RenderTimer values of the class (102 and 107 to
// 110), so a new ID must be free in both enums. 101, 103, 104 and 201, 203, 204 are also written
// as plain numbers in the combined projections' code and have to change together.
enum TimerId {
    kTimerProjectionCC = 101,
    kTimerProjectionAP = 103,
    kTimerProjectionLL = 104,
    kTimerProjectionsDone = 105,
    kTimerRecomputeProjections = 106,
    kTimerCombinedCC = 201,
    kTimerCombinedAP = 203,
    kTimerCombinedLL = 204,
    kTimerHostVolume = 300,
};

// How long after the first show the window manager may still be framing the window.
constexpr int kFrameSettleMs = 1000;

platform::Profile& profile()
{
    return platform::applicationProfile();
}

}  // namespace

// The window levels and the display size are in place before OnInitDialog, whose steps already
// choose a tool and a projection kind. The display is a square, 180 pixels less than the work
// area's height: 1040 gives 860.
CLumivolDlg::CLumivolDlg(CLumivolApp& app, QWidget* parent)
    : platform::TemplateDialog(lumivolDialogTemplate(), parent), m_app(app),
      m_workers(std::make_unique<CMainWindowWorkers>([this](const ZoomCompletion& done) { OnZoomDone(done); }))
{
    m_view.windows.LoadWindowLevels();
    m_view.geometry.DisplayWidth = m_view.geometry.DisplayHeight = platform::workAreaHeight() - 180;
    OnInitDialog();
}

CLumivolDlg::~CLumivolDlg()
{
    // Whatever way the window went, no worker may outlive the buffers it writes.
    m_workers->EndAll();
    m_flags.Rendering = false;
    // The slice table is dropped before the link goes, so the application keeps no entries for
    // slices of a host volume that is no longer mapped.
    if (m_hostLink && m_hostLink->isMapped()) {
        m_app.FreeSlices();  // the table only: the host's slices are not ours to free
        m_hostLink.reset();
    }
}

// The splash runs as a modal dialog, so the steps after it wait until it has closed.
void CLumivolDlg::OnInitDialog()
{
    setWindowIcon(QIcon(QPixmap::fromImage(LoadProgramIcon())));  // big and small alike: Qt scales
    ShowSplash();
    InstallAboutCommands();
    PlaceWindow();
    FillCombos();
    InitControlStates();
    const int16_t threshold = int16_t(profile().getInt("WL", "RMThreshBoneMIP", 250));
    setControlText(IDC_BONE_THRESHOLD, QString::number(threshold));
    setCheck(IDC_BONE_AS_MIP, true);
    setCheck(IDC_BONE_WL, true);
    // With a host the volume comes from shared memory: opening a folder is disabled, and a timer
    // fetches the volume 250 ms later, once the event loop runs, instead of inside the
    // constructor.
    if (m_app.HostMode) {
        enableControl(IDC_OPEN_DATASET, false);
        setWindowTimer(kTimerHostVolume, 250);
    }
}

// Positions are those of the whole window rectangle, title bar included (move() and
// frameGeometry() of a window).
void CLumivolDlg::PlaceWindow()
{
    // The present position is the default for both reads, so without stored values the window
    // stays where it was created, apart from what PlaceMainWindow corrects.
    const QRect current = frameGeometry();
    const QPoint stored(profile().getInt(kWindowPositions, "DlgLeft", current.left()),
                        profile().getInt(kWindowPositions, "DlgTop", current.top()));
    move(PlaceMainWindow(stored, current.size(), QSize(platform::screenWidth(), platform::screenHeight())));
}

// The frame is known only once the window manager has framed the shown window: until
// it has settled, a frame placed above or left of the screen comes back on it.
void CLumivolDlg::KeepFrameOnScreenWhileShowing()
{
    // The flag is set only from the first show until kFrameSettleMs has passed; later the user may
    // drag the window partly off the screen and it stays there.
    if (!m_placingFrame)
        return;
    const QPoint corner = frameGeometry().topLeft();
    // move() raises another moveEvent, which leads back here. Moving only when the corner differs
    // ends that loop as soon as the frame is where it should be.
    const QPoint placed = KeepFrameOnScreen(corner);
    if (placed != corner)
        move(placed);
}

void CLumivolDlg::moveEvent(QMoveEvent* event)
{
    platform::TemplateDialog::moveEvent(event);
    KeepFrameOnScreenWhileShowing();
}

void CLumivolDlg::FillCombos()
{
    auto* directions = qobject_cast<QComboBox*>(control(IDC_VIEW_DIRECTION));
    // Relies on the six direction strings having consecutive IDs, in the order of the direction
    // indexes.
    for (unsigned id = IDS_DIRECTION_AP; id < IDS_DIRECTION_AP + 6; ++id)
        directions->addItem(dialogString(id));
    auto* types = qobject_cast<QComboBox*>(control(IDC_VIEW_TYPE));
    // The position in this list is the preset index (0 to 5) that ChooseViewType takes, so entries
    // must not be reordered on their own.
    for (unsigned id : {124u, 125u, 126u, 127u, unsigned(IDS_PRESET_TMJ), unsigned(IDS_PRESET_TRANSPARENT_SKIN)})
        types->addItem(dialogString(id));
}

void CLumivolDlg::InitControlStates()
{
    // The calls below are the same handlers the buttons use. The flag covers the whole set-up so
    // that choosing a tool here does not start a recomputation.
    m_flags.Initialising = true;
    ChooseTool(IDC_PAGING);
    if (profile().getInt(kDefaultSettings, "MIPS", 0) != 0)
        OnMip();
    else
        OnRadiograph();
    for (int id : {1001, 1011, 1012, 1013, 1014, 1015, 1002, 1009, 1010, 1059, 1074, 1041, 1044, 1093, 1096, 1095,
                   1097})
        enableControl(id, false);
    for (int id : {1069, 1099, 1100, 1101, 1102, 1103, 1104, 1105})
        showControl(id, false);
    MoveExitButton();
    for (int id : {1046, 1048, 1049, 1050})
        enableControl(id, false);
    showControl(IDC_PROGRESS, false);
    showControl(IDC_PROGRESS_TEXT, false);
    // A non-zero value checks the box, but only 0 to 2 have a label: a stored 3 checks it and
    // leaves the text as it was.
    const int autoSlabs = profile().getInt(kDefaultSettings, "AutoSlabs", 0);
    setCheck(IDC_AUTO_CALC, autoSlabs != 0);
    if (autoSlabs >= 0 && autoSlabs <= 2)
        setControlText(IDC_AUTO_CALC, dialogString(AutoSlabsLabelString(autoSlabs)));
    enableControl(IDC_AUTO_CALC, false);
    for (int id : {IDC_VIEW_DIRECTION, IDC_VIEW_TYPE})
        qobject_cast<QComboBox*>(control(id))->setCurrentIndex(0);
    m_flags.Initialising = false;
}

// Puts Exit directly under General Setup and cuts the window 5 pixels below it. QRect::bottom() is
// the last row inside, hence the + 1: with a setup button on rows 100 to 119, a 20-pixel Exit
// takes 120 to 139 and the client height becomes 145.
void CLumivolDlg::MoveExitButton()
{
    const QRect setup = controlRect(IDC_GENERAL_SETUP);
    QRect exit = controlRect(IDC_EXIT);
    exit.moveTop(setup.bottom() + 1);
    moveControl(IDC_EXIT, exit);
    resizeClient(QSize(width(), exit.bottom() + 1 + 5));
    if (KeepFrameOnScreen(pos()) != pos())
        move(KeepFrameOnScreen(pos()));
}

void CLumivolDlg::onCommand(int id)
{
    switch (id) {
    case IDC_EXIT:
        OnExit();
        break;
    case IDC_OPEN_DATASET:
        OnOpenDataset();
        break;
    case IDC_GENERAL_SETUP:
        OnGeneralSetup();
        break;
    case IDC_VIEW_AXIALS:
        OnViewAxials();
        break;
    case IDC_VIEW_VOLUME:
        OnViewVolume();
        break;
    case IDC_MIP:
        OnMip();
        break;
    case IDC_RADIOGRAPH:
        OnRadiograph();
        break;
    case IDC_PAGING:
    case IDC_WINDOW_LEVEL:
    case IDC_ROI:
    case IDC_DISTANCE:
        ChooseTool(id);
        break;
    case IDC_CALCULATE_PRISMO:
        OnCalculatePrismo();
        break;
    case IDC_CALC_RM:
        OnCalcRm();
        break;
    case IDC_BOX:
    case IDC_FREEHAND:
        ChooseVolumeEdit(id);
        break;
    case IDC_SLABS:
        OnSlabs();
        break;
    case IDC_AUTO_CALC:
        OnAutoCalc();
        break;
    case IDC_BONE_AS_MIP:
    case IDC_BONE_AS_RAD:
        ChooseBoneSource(id == IDC_BONE_AS_RAD);
        break;
    case IDC_BONE_WL:
    case IDC_SOFT_WL:
        ChooseRmWindow(id == IDC_BONE_WL);
        break;
    case IDC_VIEW_DIRECTION:
        OnViewDirectionChosen();
        break;
    case IDC_VIEW_TYPE:
        // Unlike the direction, the preset is not applied inside the command; the timer hands it
        // to OnRenderTimer later.
        setWindowTimer(kTimerViewType, 100);
        break;
    case ID_SAVE_JPG:
        OnSaveToJpg();
        break;
    case ID_SAVE_TIFF:
        OnSaveGrayscaleToTiff();
        break;
    case ID_OPEN_LAST_SAVE_FOLDER:
        OnOpenLastSaveFolder();
        break;
    default:
        // The rendered view's menu is asked first; the preset editor sees only the IDs that it did
        // not take.
        if (!RenderedMenuCommand(id))
            PresetEditorCommand(id);
        break;
    }
}

void CLumivolDlg::onTimer(int id)
{
    switch (id) {
    case kTimerProjectionCC:
        OnProjectionTimer(id, kCC);
        break;
    case kTimerProjectionAP:
        OnProjectionTimer(id, kAP);
        break;
    case kTimerProjectionLL:
        OnProjectionTimer(id, kLL);
        break;
    // Combined pictures are made by workers in the same three slots as the plain projections, so
    // the same poll and delivery serve both sets of timers.
    case kTimerCombinedCC:
        OnProjectionTimer(id, kCC);
        break;
    case kTimerCombinedAP:
        OnProjectionTimer(id, kAP);
        break;
    case kTimerCombinedLL:
        OnProjectionTimer(id, kLL);
        break;
    case kTimerProjectionsDone:
        OnProjectionsDoneTimer();
        break;
    case kTimerRecomputeProjections:
        // The timer keeps ticking while old workers still run, so a new set starts only after the
        // last one has gone.
        if (!HasProjectionWorkers()) {
            StartProjections();
            killWindowTimer(id);
        }
        break;
    case kTimerHostVolume:
        OnHostTimer();
        break;
    case kTimerRenderDone:
    case kTimerCalculate:
    case kTimerPendingAngles:
    case kTimerViewDirection:
    case kTimerViewType:
        OnRenderTimer(id);
        break;
    default:
        break;
    }
}

// Every timer of the window starts, reaps or applies work: none runs at rest.
bool CLumivolDlg::AtRest() const
{
    // There may be no engine yet; that counts as idle.
    const CPrismoClass* engine = RenderEngine();
    return !hasAnyWindowTimer() && !HasProjectionWorkers() && !RenderJobRunning() && !(engine && engine->Busy);
}

// While the worker is unfinished the timer stays and polls again at its next tick. Once it has
// finished, the timer is killed before the delivery, so one result is delivered once.
void CLumivolDlg::OnProjectionTimer(int timer, int index)
{
    if (!m_workers->PollProjection(index, 10))
        return;
    killWindowTimer(timer);
    ProjectionDelivered(index);
}

bool CLumivolDlg::HasProjectionWorkers() const
{
    return m_workers->HasProjections();
}

void CLumivolDlg::OnProjectionsDoneTimer()
{
    if (HasProjectionWorkers())
        return;
    killWindowTimer(kTimerProjectionsDone);
    enableControl(IDC_VIEW_VOLUME, true);
    // The scaled copies were made from the earlier projections; marking them invalid before the
    // repaint keeps old pictures from being shown.
    m_pictures.ScaledValid.fill(false);
    RequestPaint();
    OnSlabProjectionsDone();
    // Reported last, when the controls and the repaint are already in order.
    if (m_workers->TakeProjectionOutOfMemory())
        showDialogError(IDS_NO_MEMORY_FOR_IMAGE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
}

void CLumivolDlg::OnHostTimer()
{
    // The timer repeats by itself, so it is killed before the reading starts: the host's volume is
    // fetched once.
    killWindowTimer(kTimerHostVolume);
    ReadSharedVolume();
    ShowSlice();
    OpenDataset(false);
}

// Joins every projection worker: the buffers they write are freed or replaced next.
void CLumivolDlg::JoinProjectionWorkers()
{
    m_workers->EndProjections();
}

void CLumivolDlg::CloseDataset()
{
    platform::WaitCursor wait;
    setCheck(IDC_CALC_RM, false);
    m_flags.LayoutDone = false;
    // The workers write the pictures (the render job through its sends): they end
    // first, and what the render job's last picture would start is refused.
    m_workers->EndAll();
    m_flags.Rendering = false;
    // The freehand outline and the measurements belong to the dataset.
    m_view.marks.FreehandOutline = std::vector<QPoint>();
    m_freehandMask = std::vector<uint8_t>();
    // The active tool is forgotten so that a drag begun on the old dataset cannot continue on the
    // next one.
    m_tools.active = nullptr;
    m_tools.region.Clear();
    m_tools.distance.Clear();
    m_rmCopies.Free();
    m_rewindowOnDelivery.fill(false);
    // The generation keeps counting: a menu opened on the old picture must not save a new one.
    const uint64_t generation = m_pictures.ZoomedGeneration + 1;
    // Replacing the whole structure would also restart its counter, so the next value is taken
    // first and put back: 7 before the close becomes 8 after it.
    m_pictures = ViewPictures();
    m_pictures.ZoomedGeneration = generation;
    m_loadProgress.reset();
}

void CLumivolDlg::SaveWindowPosition()
{
    // The same rectangle that PlaceWindow restores, title bar included; saving the client's
    // position instead would shift the window by its frame at each start.
    const QRect r = frameGeometry();
    profile().writeInt(kWindowPositions, "DlgLeft", r.left());
    profile().writeInt(kWindowPositions, "DlgTop", r.top());
}

void CLumivolDlg::OnExit()
{
    // The position is read while the window is still up. The dataset is closed last, as ending its
    // workers may have to wait for them.
    SaveWindowPosition();
    m_view.windows.SaveWindowLevels();
    endDialog(QDialog::Rejected);
    CloseDataset();
}

// The close box: the window levels changed in this run are not saved on this path.
void CLumivolDlg::onClose()
{
    SaveWindowPosition();
    endDialog(QDialog::Rejected);
    CloseDataset();
}

void CLumivolDlg::showEvent(QShowEvent* event)
{
    platform::TemplateDialog::showEvent(event);
    // A window gets this event again whenever it is shown after being hidden; the placing and the
    // first paint belong to the first time only.
    if (!m_shown) {
        m_shown = true;
        m_placingFrame = true;
        KeepFrameOnScreenWhileShowing();
        // Passing this as the context cancels the call if the window is destroyed before the time
        // is up.
        QTimer::singleShot(kFrameSettleMs, this, [this] {
            KeepFrameOnScreenWhileShowing();
            m_placingFrame = false;
        });
        // The first paint: the colour depth check and an automatic start.
        QTimer::singleShot(0, this, [this] { OnPaint(); });
    }
}

}  // namespace lumivol
