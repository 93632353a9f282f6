#pragma once
// A dialog built from a template: controls are found by their numeric ID, commands
// (button clicks, selection changes made by the user, menu choices) and timers arrive
// by ID, Esc is the Cancel/Exit command (ID 2), and the close box has a handler of its
// own. Mouse buttons on the client area (also over picture controls) reach the dialog
// in client coordinates.

#include "platform/widgets/DialogTemplate.h"

#include <QDialog>

#include <map>

class QTimer;

namespace platform {

class PictureControl;
class Trackbar;
class ReportList;
class EditableCombo;

constexpr int kIdCancelCommand = 2;

class TemplateDialog : public QDialog {
public:
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    QWidget* control(int id) const;
    PictureControl* picture(int id) const;
    Trackbar* trackbar(int id) const;
    ReportList* reportList(int id) const;

    void enableControl(int id, bool enable);
    bool isControlEnabled(int id) const;
    void showControl(int id, bool show);
    bool isControlVisible(int id) const;
    void setCheck(int id, bool checked);
    bool isChecked(int id) const;
    void setControlText(int id, const QString& text);
    QString controlText(int id) const;

    // Combo boxes (drop-down lists and editable ones). The selection of an editable
    // combo is the entry last chosen or selected (-1 after typing in its field).
    int comboSelection(int id) const;
    // Selects entry `index`; -1 or an index out of range clears the selection.
    void setComboSelection(int id, int index);
    int comboCount(int id) const;
    int comboAddString(int id, const QString& text);
    QString comboItemText(int id, int index) const;
    // Empties the list (and the field of an editable combo).
    void comboResetContent(int id);
    // The first entry from `start` on that begins with `prefix` (without regard to
    // case), or -1.
    int comboFindPrefix(int id, const QString& prefix, int start = 0) const;

    // Date-time pickers.
    void setPickerFormat(int id, const QString& format);
    QString pickerFormat(int id) const;
    void setPickerDate(int id, const QDate& date);
    QDate pickerDate(int id) const;

    // Moves the keyboard focus to a control.
    void focusControl(int id);

    // A control's rectangle in the dialog's client coordinates, and moving it there.
    QRect controlRect(int id) const;
    void moveControl(int id, const QRect& clientRect);

    // The dialog keeps a fixed size that only the code changes.
    void resizeClient(const QSize& size);

    // Window timers by ID: setting a running timer restarts it with the new period.
    void setWindowTimer(int id, int periodMs);
    void killWindowTimer(int id);
    bool hasWindowTimer(int id) const;
    // Whether any window timer runs.
    bool hasAnyWindowTimer() const;

    // Ends the modal loop with `result` (the dialog's EndDialog).
    void endDialog(int result);

    // Runs a command as if its control had been used.
    void sendCommand(int id);

protected:
    virtual void onCommand(int id);
    virtual void onTimer(int id);
    // A user change of a trackbar: its Trackbar code and new position.
    virtual void onHScroll(int id, int code, int position);
    // The user changed the text of an edit, an editable combo's field or an address
    // control (changes made by the code send nothing).
    virtual void onEditChange(int id);
    // Report lists: a click or double click on a row (-1 beside the rows), and a
    // click on a header item.
    virtual void onListClick(int id, int row);
    virtual void onListDoubleClick(int id, int row);
    virtual void onHeaderClick(int id, int column);
    // F1.
    virtual void onHelp();
    // The close box. The default ends the dialog as cancelled.
    virtual void onClose();
    virtual void onLButtonDown(const QPoint& client);
    virtual void onMouseMove(const QPoint& client, bool leftButton);
    virtual void onLButtonUp(const QPoint& client);
    // `global` is (-1, -1) when the menu was asked for from the keyboard.
    virtual void onContextMenu(const QPoint& global);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* createControl(const ControlTemplate& t);
    void connectCommand(QWidget* widget, const ControlTemplate& t);
    void connectNotices(QWidget* widget, int id);

    std::map<int, QWidget*> m_controls;
    std::map<int, QTimer*> m_timers;
    bool m_ending = false;
};

}  // namespace platform
