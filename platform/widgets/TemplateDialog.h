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

constexpr int kIdCancelCommand = 2;

class TemplateDialog : public QDialog {
public:
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~TemplateDialog() override;

    QWidget* control(int id) const;
    PictureControl* picture(int id) const;
    Trackbar* trackbar(int id) const;

    void enableControl(int id, bool enable);
    bool isControlEnabled(int id) const;
    void showControl(int id, bool show);
    bool isControlVisible(int id) const;
    void setCheck(int id, bool checked);
    bool isChecked(int id) const;
    void setControlText(int id, const QString& text);
    QString controlText(int id) const;

    // A control's rectangle in the dialog's client coordinates, and moving it there.
    QRect controlRect(int id) const;
    void moveControl(int id, const QRect& clientRect);

    // The dialog keeps a fixed size that only the code changes.
    void resizeClient(const QSize& size);

    // Window timers by ID: setting a running timer restarts it with the new period.
    void setWindowTimer(int id, int periodMs);
    void killWindowTimer(int id);
    bool hasWindowTimer(int id) const;

    // Ends the modal loop with `result` (the dialog's EndDialog).
    void endDialog(int result);

    // Runs a command as if its control had been used.
    void sendCommand(int id);

protected:
    virtual void onCommand(int id);
    virtual void onTimer(int id);
    // A user change of a trackbar: its Trackbar code and new position.
    virtual void onHScroll(int id, int code, int position);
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

private:
    QWidget* createControl(const ControlTemplate& t);
    void connectCommand(QWidget* widget, const ControlTemplate& t);

    std::map<int, QWidget*> m_controls;
    std::map<int, QTimer*> m_timers;
    bool m_ending = false;
};

}  // namespace platform
