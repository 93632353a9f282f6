/*
 * Builds a dialog of fixed size from a template and gives access to its controls by numeric id.
 * The constructor creates each control, places it, records it in m_controls and connects its
 * signals, which then arrive at the on... handlers with that id. The access methods look the id up
 * and cast to the widget type they need; an unknown id or a wrong type does nothing or gives an
 * empty answer. Ending runs through endDialog(), whose m_ending flag tells reject() and
 * closeEvent() that the decision has been made.
 */
#include "platform/widgets/TemplateDialog.h"

#include "platform/LocaleDate.h"
#include "platform/widgets/CheckButton.h"
#include "platform/widgets/EditableCombo.h"
#include "platform/widgets/IpAddressControl.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/Trackbar.h"
#include "platform/widgets/ReportList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace platform {

TemplateDialog::TemplateDialog(const DialogTemplate& t, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(t.caption);
    // Without tracking, moves would arrive only while a button is held, and onMouseMove() could
    // not report hovering.
    setMouseTracking(true);
    const QFontMetrics metrics(font());
    setFixedSize(dialogUnitsToPixels(QRect(QPoint(0, 0), t.size), metrics).size());
    for (const ControlTemplate& c : t.controls) {
        QWidget* w = createControl(c);
        w->setObjectName(QString::number(c.id));
        QRect geometry = dialogUnitsToPixels(c.rect, metrics);
        // A combo box's template height is that of its drop-down list, as in Windows
        // templates; the closed box keeps its natural height.
        if (c.kind == ControlKind::ComboBox || c.kind == ControlKind::EditableCombo)
            geometry.setHeight(w->sizeHint().height());
        // Template widths were made for the Windows dialog font: a label or check box
        // whose caption would be cut grows, a right-aligned label to the left.
        if ((c.kind == ControlKind::Static || c.kind == ControlKind::CheckBox) && !c.caption.isEmpty()
            && w->sizeHint().width() > geometry.width()) {
            // QRect::right() is left + width - 1, hence the + 1. A label at left 100 and 50 wide
            // has right 149; if its text needs 60, left becomes 149 - 60 + 1 = 90, and the right
            // edge stays at 149.
            if (c.style & kStyleRight)
                geometry.setLeft(geometry.right() - w->sizeHint().width() + 1);
            else
                geometry.setWidth(w->sizeHint().width());
        }
        w->setGeometry(geometry);
        w->setEnabled(!(c.style & kStyleDisabled));
        w->setVisible(!(c.style & kStyleHidden));
        // Where two controls share an id, the lookup finds the later one, though signals of both
        // report that id.
        m_controls[c.id] = w;
        // Connected last, so that setting up the control raises no handler.
        connectCommand(w, c);
        connectNotices(w, c.id);
    }
}

TemplateDialog::~TemplateDialog() = default;

// Makes the widget for one template entry as a child of the dialog, which therefore deletes it.
// Position, enabled state and visibility are left to the constructor.
QWidget* TemplateDialog::createControl(const ControlTemplate& t)
{
    switch (t.kind) {
    case ControlKind::PushButton: {
        auto* b = new QPushButton(t.caption, this);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off, Enter goes to the button marked as
        // default.
        b->setAutoDefault(false);
        b->setDefault(t.style & kStyleDefault);
        return b;
    }
    case ControlKind::CheckButton: {
        auto* b = new CheckButton(t.caption, this);
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::AutoCheckButton: {
        auto* b = new QPushButton(t.caption, this);
        // A checkable button toggles itself on a click, so its new state can already be read when
        // the command arrives.
        b->setCheckable(true);
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::Picture:
        return new PictureControl(this);
    case ControlKind::ComboBox:
        return new QComboBox(this);
    case ControlKind::Edit: {
        auto* e = new QLineEdit(t.caption, this);
        if (t.style & kStyleCentre)
            e->setAlignment(Qt::AlignCenter);
        return e;
    }
    case ControlKind::Progress: {
        auto* p = new QProgressBar(this);
        p->setRange(0, 100);
        p->setValue(0);
        // A progress control shows no text of its own; the dialog puts one beside it.
        p->setTextVisible(false);
        if (t.style & kStyleVertical)
            p->setOrientation(Qt::Vertical);
        return p;
    }
    case ControlKind::Trackbar:
        return new Trackbar(this);
    case ControlKind::GroupBox: {
        auto* g = new QGroupBox(t.caption, this);
        // The controls over it are the dialog's: the frame takes no clicks.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        return g;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(t.caption, this);
    case ControlKind::DateTimePicker: {
        // Built from a date alone, the editor offers no time of day; the display format then sets
        // the order of the date's parts.
        auto* p = new QDateTimeEdit(QDate::currentDate(), this);
        p->setCalendarPopup(true);
        p->setDisplayFormat(shortDatePattern(false));
        return p;
    }
    case ControlKind::IpAddress:
        return new IpAddressControl(this);
    case ControlKind::EditableCombo:
        return new EditableCombo(this);
    case ControlKind::ReportList:
        return new ReportList(this);
    // Leaves the switch for the label code below.
    case ControlKind::Static:
        break;
    }
    auto* label = new QLabel(t.caption, this);
    if (t.style & kStyleStaticEdge)
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Centring wins when both alignment styles are set; with neither, the label keeps Qt's left
    // alignment.
    if (t.style & kStyleCentre)
        label->setAlignment(Qt::AlignCenter);
    else if (t.style & kStyleRight)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Routes the control's main action to onCommand(), or to onHScroll() for a trackbar. The clicked
// signal is not sent by setChecked(), so setCheck() raises no command.
void TemplateDialog::connectCommand(QWidget* w, const ControlTemplate& t)
{
    const int id = t.id;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        connect(b, &QAbstractButton::clicked, this, [this, id] { onCommand(id); });
    // A selection change is the user's: a programmatic selection sends nothing.
    if (auto* c = qobject_cast<QComboBox*>(w))
        connect(c, &QComboBox::activated, this, [this, id] { onCommand(id); });
    if (auto* trackbar = dynamic_cast<Trackbar*>(w))
        trackbar->onScroll = [this, id](int code, int position) { onHScroll(id, code, position); };
}

// Routes edits and list clicks to their handlers. A line edit reports through textEdited, which
// typing sends but setText() does not, so a handler may call setControlText() without starting
// itself again.
void TemplateDialog::connectNotices(QWidget* w, int id)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        connect(e, &QLineEdit::textEdited, this, [this, id] { onEditChange(id); });
    else if (auto* c = dynamic_cast<EditableCombo*>(w))
        c->setEditCallback([this, id] { onEditChange(id); });
    else if (auto* a = dynamic_cast<IpAddressControl*>(w))
        a->setEditCallback([this, id] { onEditChange(id); });
    else if (auto* l = dynamic_cast<ReportList*>(w)) {
        l->setClickCallback([this, id](int row) { onListClick(id, row); });
        l->setDoubleClickCallback([this, id](int row) { onListDoubleClick(id, row); });
        l->setHeaderClickCallback([this, id](int column) { onHeaderClick(id, column); });
    }
}

// Gives null for an unknown id. The casts in the other methods pass null on, so one test after the
// cast covers both a missing control and one of another type.
QWidget* TemplateDialog::control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

PictureControl* TemplateDialog::picture(int id) const
{
    return dynamic_cast<PictureControl*>(control(id));
}

Trackbar* TemplateDialog::trackbar(int id) const
{
    return dynamic_cast<Trackbar*>(control(id));
}

ReportList* TemplateDialog::reportList(int id) const
{
    return dynamic_cast<ReportList*>(control(id));
}

int TemplateDialog::comboSelection(int id) const
{
    // An EditableCombo is tested for first, so that its own idea of the selection is used and not
    // the current index of a plain combo box.
    if (auto* e = dynamic_cast<EditableCombo*>(control(id)))
        return e->selection();
    auto* c = qobject_cast<QComboBox*>(control(id));
    return c ? c->currentIndex() : -1;
}

// For a plain combo box, an index outside the list clears the selection. An EditableCombo gets the
// index unchecked.
void TemplateDialog::setComboSelection(int id, int index)
{
    if (auto* e = dynamic_cast<EditableCombo*>(control(id)))
        e->select(index);
    else if (auto* c = qobject_cast<QComboBox*>(control(id)))
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

int TemplateDialog::comboCount(int id) const
{
    auto* c = qobject_cast<QComboBox*>(control(id));
    return c ? c->count() : 0;
}

int TemplateDialog::comboAddString(int id, const QString& text)
{
    auto* c = qobject_cast<QComboBox*>(control(id));
    if (!c)
        return -1;
    // A drop-down list shows nothing until an entry is selected, as on Windows.
    const bool wasEmpty = c->count() == 0 && !c->isEditable();
    c->addItem(text);
    if (wasEmpty)
        c->setCurrentIndex(-1);
    // Items go to the end, so this is the new item's index: 2 for the third.
    return c->count() - 1;
}

QString TemplateDialog::comboItemText(int id, int index) const
{
    auto* c = qobject_cast<QComboBox*>(control(id));
    return c && index >= 0 && index < c->count() ? c->itemText(index) : QString();
}

void TemplateDialog::comboResetContent(int id)
{
    if (auto* e = dynamic_cast<EditableCombo*>(control(id)))
        e->resetContent();
    else if (auto* c = qobject_cast<QComboBox*>(control(id)))
        c->clear();
}

// Searches from start, inclusive, to the end without wrapping round; a negative start means 0.
// With Red, Green, Redwood and the prefix "re", start 0 gives 0, and start 1 passes Green and
// gives 2. To find the next match, pass the last result plus one.
int TemplateDialog::comboFindPrefix(int id, const QString& prefix, int start) const
{
    auto* c = qobject_cast<QComboBox*>(control(id));
    if (!c)
        return -1;
    for (int i = std::max(start, 0); i < c->count(); ++i) {
        if (c->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TemplateDialog::setPickerFormat(int id, const QString& format)
{
    if (auto* p = qobject_cast<QDateTimeEdit*>(control(id)))
        p->setDisplayFormat(format);
}

QString TemplateDialog::pickerFormat(int id) const
{
    auto* p = qobject_cast<QDateTimeEdit*>(control(id));
    return p ? p->displayFormat() : QString();
}

void TemplateDialog::setPickerDate(int id, const QDate& date)
{
    if (auto* p = qobject_cast<QDateTimeEdit*>(control(id)))
        p->setDate(date);
}

QDate TemplateDialog::pickerDate(int id) const
{
    auto* p = qobject_cast<QDateTimeEdit*>(control(id));
    return p ? p->date() : QDate();
}

void TemplateDialog::focusControl(int id)
{
    if (QWidget* w = control(id))
        w->setFocus(Qt::OtherFocusReason);
}

void TemplateDialog::enableControl(int id, bool enable)
{
    if (QWidget* w = control(id))
        w->setEnabled(enable);
}

bool TemplateDialog::isControlEnabled(int id) const
{
    QWidget* w = control(id);
    // Also false while the dialog as a whole is disabled, since Qt counts the parent's state in.
    return w && w->isEnabled();
}

void TemplateDialog::showControl(int id, bool show)
{
    if (QWidget* w = control(id))
        w->setVisible(show);
}

bool TemplateDialog::isControlVisible(int id) const
{
    QWidget* w = control(id);
    // Asks whether the control itself was hidden. isVisible() would be false for every control
    // until the dialog is on screen, and so useless while it is being prepared.
    return w && !w->isHidden();
}

// Has no effect on a button that is not checkable.
void TemplateDialog::setCheck(int id, bool checked)
{
    if (auto* b = qobject_cast<QAbstractButton*>(control(id)))
        b->setChecked(checked);
}

bool TemplateDialog::isChecked(int id) const
{
    auto* b = qobject_cast<QAbstractButton*>(control(id));
    return b && b->isChecked();
}

void TemplateDialog::setControlText(int id, const QString& text)
{
    QWidget* w = control(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* a = dynamic_cast<IpAddressControl*>(w))
        a->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}

QString TemplateDialog::controlText(int id) const
{
    QWidget* w = control(id);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* a = dynamic_cast<IpAddressControl*>(w))
        return a->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

QRect TemplateDialog::controlRect(int id) const
{
    QWidget* w = control(id);
    return w ? w->geometry() : QRect();
}

// The rectangle is in pixels relative to the dialog, the same measure controlRect() returns, and
// not in the template's dialog units.
void TemplateDialog::moveControl(int id, const QRect& clientRect)
{
    if (QWidget* w = control(id))
        w->setGeometry(clientRect);
}

void TemplateDialog::resizeClient(const QSize& size)
{
    // The size must be fixed anew, since the constructor fixed the old one. Each side is at least
    // 1, so (0, 200) becomes (1, 200). The controls stay where they are.
    setFixedSize(size.expandedTo(QSize(1, 1)));
}

// Starts the timer with this id, or restarts it with the new period if it runs already. The timer
// object is made once and then reused, so its timeout is connected only once and a restart cannot
// double the onTimer() calls.
void TemplateDialog::setWindowTimer(int id, int periodMs)
{
    // A reference to the map's slot: a new id gets a null pointer here, which the block below
    // replaces.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // Precise: a coarse timer may fire up to 5 % early to meet a round time, and a
        // window's timer says how long something stays, not roughly how long.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] {
            // Passes on only the timeouts of a timer that still runs.
            if (hasWindowTimer(id))
                onTimer(id);
        });
    }
    timer->start(periodMs);
}

// Stops the timer but keeps the object, so a handler may kill its own timer from within onTimer().
// An id that was never set is ignored.
void TemplateDialog::killWindowTimer(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

bool TemplateDialog::hasWindowTimer(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

bool TemplateDialog::hasAnyWindowTimer() const
{
    return std::any_of(m_timers.begin(), m_timers.end(), [](const auto& timer) { return timer.second->isActive(); });
}

// Sets the flag before done(), so that a reject() or close event arriving from then on goes
// through and does not raise the cancel command again.
void TemplateDialog::endDialog(int result)
{
    m_ending = true;
    done(result);
}

void TemplateDialog::sendCommand(int id)
{
    onCommand(id);
}

// By default only the cancel command does something: it ends the dialog as rejected. A handler
// used in its place must end the dialog for that id itself, or Esc will not close it.
void TemplateDialog::onCommand(int id)
{
    if (id == kIdCancelCommand)
        endDialog(QDialog::Rejected);
}

void TemplateDialog::onTimer(int) {}
void TemplateDialog::onHScroll(int, int, int) {}
void TemplateDialog::onEditChange(int) {}
void TemplateDialog::onListClick(int, int) {}
void TemplateDialog::onListDoubleClick(int, int) {}
void TemplateDialog::onHeaderClick(int, int) {}
void TemplateDialog::onHelp() {}

// Closing the window ends the dialog directly, without passing through onCommand() as Esc does.
void TemplateDialog::onClose()
{
    endDialog(QDialog::Rejected);
}

void TemplateDialog::onLButtonDown(const QPoint&) {}
void TemplateDialog::onMouseMove(const QPoint&, bool) {}
void TemplateDialog::onLButtonUp(const QPoint&) {}
void TemplateDialog::onContextMenu(const QPoint&) {}

// Esc arrives here: it is the dialog's Cancel/Exit command.
void TemplateDialog::reject()
{
    // Before the end is decided, Esc is only a request: if the command handler does not call
    // endDialog(), the dialog stays open.
    if (m_ending)
        QDialog::reject();
    else
        onCommand(kIdCancelCommand);
}

// Does not call QDialog::closeEvent(), which would call reject() and so raise the cancel command
// on top of onClose(). Once the dialog is ending, the event is accepted without asking the handler
// a second time.
void TemplateDialog::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    onClose();
    // The handler decides: the window closes only when it ended the dialog.
    if (m_ending)
        event->accept();
    else
        event->ignore();
}

// The point is relative to the dialog. Clicks that a control accepts do not come here.
void TemplateDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        onLButtonDown(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void TemplateDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The held buttons are tested, because a move event names no single button as its cause.
    onMouseMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void TemplateDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        onLButtonUp(event->position().toPoint());
}

// Plain F1 is kept for help. Other keys go on to QDialog, which turns Esc into reject() and Enter
// into a click on the default button.
void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        onHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key has no mouse position, so (-1, -1) marks it. Otherwise the point is in screen
    // coordinates, unlike those given to the mouse handlers.
    onContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
}

}  // namespace platform
