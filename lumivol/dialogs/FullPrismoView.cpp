/*
 * Shows the main window's rendered picture in a window of its own, which keeps no picture state
 * but reads zoom, picture and settings from the main window. Menu commands and mouse drags are
 * handed to the main window, which does the work. After a preset choice a progress bar appears
 * here, and a timer copies the main window's progress into it until the rendering ends. Closing
 * goes through onClose, after which the view must not be used.
 */
#include "lumivol/dialogs/FullPrismoView.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/RenderedPicturePainter.h"
#include "lumivol/view/FullScreenRules.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/PopupMenu.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kPictureId = 1000;
constexpr int kProgressId = 1;
constexpr int kTimerProgress = 1;
constexpr int kProgressWidth = 400, kProgressHeight = 30;

// Its presets, in the order of the View Type list.
constexpr int kViewTypeItems[] = {32803, 32804, 32805, 32806, 32824, 32827};

const platform::DialogTemplate& fullPrismoTemplate()
{
    static const platform::DialogTemplate t{
        QStringLiteral("Lumivol"), QSize(300, 200),
        {{kPictureId, platform::ControlKind::Picture, QString(), QRect(0, 0, 300, 200)}}};
    return t;
}

// Menu 139.
std::vector<platform::MenuItemTemplate> viewMenu()
{
    using V = CFullPrismoView;
    // Number 0 marks a separator; track() also returns 0 when nothing was chosen, so no command
    // may have that number.
    std::vector<platform::MenuItemTemplate> items = {{V::ID_CLOSE, "Close"}, {0, {}},
                                                     {V::ID_ZOOM, "Zoom"},   {V::ID_PAN, "Pan"},
                                                     {0, {}},                {V::ID_RESET_PAN_ZOOM, "Reset Pan/Zoom"},
                                                     {0, {}}};
    // Item and text advance together: d = 2 pairs ID_VIEW_AP + 2 with string 120, "LL", and
    // onCommand turns the item back into direction 2.
    for (unsigned d = 0; d < 6; ++d)
        items.push_back({V::ID_VIEW_AP + int(d), dialogString(IDS_DIRECTION_AP + d)});
    items.push_back({0, {}});
    const char* presets[] = {"Bone/Teeth", "Bone", "Skin", "Sinuses/Teeth", "TMJ", "Transparent Skin"};
    for (int t = 0; t < 6; ++t)
        items.push_back({kViewTypeItems[t], QString::fromUtf8(presets[t])});
    items.push_back({0, {}});
    items.push_back({V::ID_SAVE_JPG, "&Save to JPG"});
    items.push_back({V::ID_SAVE_TIFF, "Save &Grayscale to TIFF"});
    items.push_back({V::ID_OPEN_LAST_SAVE_FOLDER, "Open Last Save Folder"});
    return items;
}

}  // namespace

CFullPrismoView::CFullPrismoView(CLumivolDlg& main) : platform::TemplateDialog(fullPrismoTemplate(), &main), m_main(main)
{
    setModal(false);
    setSizeGripEnabled(false);
    // The template's size is only where it starts: the view is maximised and may be
    // resized like any window, so it takes no fixed size (equal minimum and maximum
    // would make a desktop's window manager keep it small).
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    // Where the window manager does not maximise, the view still fills the work area.
    if (const QScreen* screen = main.screen())
        setGeometry(screen->availableGeometry());
}

CFullPrismoView::~CFullPrismoView() = default;

void CFullPrismoView::resizeEvent(QResizeEvent* event)
{
    platform::TemplateDialog::resizeEvent(event);
    // The picture control is fitted to the window before painting, because PaintPicture places the
    // picture by the canvas size. The bar is centred again too: in a window of 1920 x 1080 its
    // corner is at (760, 525).
    moveControl(kPictureId, rect());
    if (m_progress)
        m_progress->move((width() - kProgressWidth) / 2, (height() - kProgressHeight) / 2);
    PaintPicture();
}

void CFullPrismoView::PaintPicture()
{
    // The zoom factor is part of the title, so the title is set again with every painting.
    setWindowTitle(FullScreenTitle(dialogString(IDS_FULL_PRISMO_TITLE), m_main.View().rendered.ZoomFactor));
    platform::PictureControl* view = picture(kPictureId);
    // This is a reference to the control's own canvas: the drawing goes straight into it and shows
    // with repaintNow.
    QImage& canvas = view->canvas();
    DrawRenderedPicture(canvas, FullScreenPictureCorner(canvas.size(), m_main.View().rendered), m_main.View(),
                        m_main.Pictures());
    view->repaintNow();
}

QPoint CFullPrismoView::MenuPosition(const QPoint& global) const
{
    // A position of (-1, -1) means that the menu was asked for by keyboard; it then opens 5 pixels
    // inside the view's top-left corner.
    return global == QPoint(-1, -1) ? mapToGlobal(QPoint(0, 0)) + QPoint(5, 5) : global;
}

std::unique_ptr<platform::PopupMenu> CFullPrismoView::LoadMenu() const
{
    // The menu is built anew for each opening, so its check marks show the main window's state at
    // that moment.
    auto menu = std::make_unique<platform::PopupMenu>(viewMenu());
    menu->checkItem(ID_ZOOM, m_main.isChecked(IDC_ZOOM));
    menu->checkItem(ID_PAN, m_main.isChecked(IDC_PAN));
    const int type = qobject_cast<QComboBox*>(m_main.control(IDC_VIEW_TYPE))->currentIndex();
    // A list without a selection has index -1, and then no preset is checked.
    if (type >= 0 && type < 6)
        menu->checkItem(kViewTypeItems[type], true);
    return menu;
}

void CFullPrismoView::onContextMenu(const QPoint& global)
{
    const QPoint at = MenuPosition(global);
    m_main.SetRenderedExportSource();
    // The menu is a temporary that is gone when this statement ends, before onCommand can close
    // the view.
    const int chosen = LoadMenu()->track(window(), at);
    if (chosen != 0)
        onCommand(chosen);
}

void CFullPrismoView::onCommand(int id)
{
    switch (id) {
    case ID_CLOSE:
        // The view may be deleted by this call, so the method returns without touching a member.
        onClose();
        return;
    case ID_ZOOM:
        m_main.OnZoom();
        return;
    case ID_PAN:
        m_main.OnPan();
        return;
    case ID_RESET_PAN_ZOOM:
        m_main.OnResetPanZoom();
        return;
    case ID_SAVE_JPG:
    case ID_SAVE_TIFF:
    case ID_OPEN_LAST_SAVE_FOLDER:
        // The menu has made the rendered picture the main window's export source.
        m_main.sendCommand(id);
        return;
    default:
        break;
    }
    if (id >= ID_VIEW_AP && id < ID_VIEW_AP + 6) {
        m_main.ChooseViewDirection(id - ID_VIEW_AP);
        return;
    }
    // The presets' item numbers have gaps, so the index comes from a search and not from a
    // subtraction: 32824 is found at position 4, "TMJ". An unknown number is ignored.
    const int* item = std::find(std::begin(kViewTypeItems), std::end(kViewTypeItems), id);
    if (item != std::end(kViewTypeItems))
        ChooseViewType(int(item - std::begin(kViewTypeItems)));
}

void CFullPrismoView::ChooseViewType(int index)
{
    // The bar comes first, so that it is already on the screen when the main window takes up the
    // new preset.
    ShowProgressBar();
    m_main.ChooseViewType(index);
}

// One bar at most: a second preset choice restarts the one that is shown.
void CFullPrismoView::ShowProgressBar()
{
    if (!m_progress) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(QString::number(kProgressId));
        m_progress->setRange(0, 100);
        m_progress->setTextVisible(false);
        m_progress->resize(kProgressWidth, kProgressHeight);
        m_progress->move((width() - kProgressWidth) / 2, (height() - kProgressHeight) / 2);
    }
    m_progress->setValue(0);
    m_progress->show();
    // Paints at once, without waiting for the event loop.
    m_progress->repaint();
    // Every 100 ms the timer calls MirrorMainProgress, which also decides when the bar goes away.
    setWindowTimer(kTimerProgress, 100);
}

void CFullPrismoView::EndProgressBar()
{
    killWindowTimer(kTimerProgress);
    // Deleting a null pointer does nothing, so onClose may call this without a bar. The pointer
    // must be null afterwards, as ShowProgressBar and resizeEvent test it.
    delete m_progress;
    m_progress = nullptr;
}

void CFullPrismoView::MirrorMainProgress()
{
    auto* mainBar = qobject_cast<QProgressBar*>(m_main.control(IDC_PROGRESS));
    // The main bar counts as shown if it exists, is enabled and is visible; otherwise
    // MirrorProgress gets the value 0. RenderingAhead is passed as well, so the decision does not
    // rest on the bar alone.
    const bool shown = mainBar && mainBar->isEnabled() && m_main.isControlVisible(IDC_PROGRESS);
    const ProgressMirrorStep step = MirrorProgress(shown, shown ? mainBar->value() : 0, m_main.RenderingAhead());
    if (step.update && m_progress) {
        m_progress->setValue(mainBar->value());
        m_progress->repaint();
    }
    if (step.end)
        EndProgressBar();
}

void CFullPrismoView::onTimer(int id)
{
    if (id == kTimerProgress)
        MirrorMainProgress();
}

// "Close" and the close box both end the view: the main window forgets and deletes it.
void CFullPrismoView::onClose()
{
    // The timer and the bar go first, and CloseFullScreen must stay the last call, since it
    // deletes this object.
    EndProgressBar();
    hide();
    m_main.CloseFullScreen();
}

void CFullPrismoView::onLButtonDown(const QPoint& client)
{
    // Drags are passed on in screen coordinates, which mean the same point in both windows
    // although their client areas start at different places.
    m_main.RenderedMouseDown(mapToGlobal(client));
}

void CFullPrismoView::onMouseMove(const QPoint& client, bool leftButton)
{
    // Moves without the left button are dropped. The size passed on is that of the main window's
    // rendered view, not of this window, and the Shift key is read at each move, so it may change
    // during a drag.
    if (leftButton)
        m_main.RenderedMouseMove(mapToGlobal(client), m_main.controlRect(IDC_RENDERED_VIEW).size(),
                                 QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

void CFullPrismoView::onLButtonUp(const QPoint&)
{
    m_main.RenderedMouseUp();
}

}  // namespace lumivol
