#pragma once
// The rendered picture alone in a maximised window of its own. It has no picture of
// its own: it draws the main window's rendered picture at the main window's zoom and
// pan, and its mouse, menu and commands drive the main window's render control. A
// preset chosen here shows a progress bar that follows the main window's.

#include "platform/widgets/TemplateDialog.h"

#include <memory>

class QProgressBar;

namespace platform {
class PopupMenu;
}

namespace lumivol {

class CLumivolDlg;

class CFullPrismoView : public platform::TemplateDialog {
public:
    explicit CFullPrismoView(CLumivolDlg& main);
    ~CFullPrismoView() override;

    // Draws the picture and the title now.
    void PaintPicture();
    // The progress bar of a preset choice, while there is one.
    QProgressBar* ProgressBar() const { return m_progress; }

    // The commands of its menu, by ID.
    enum Command {
        ID_SAVE_JPG = 32773,
        ID_CLOSE = 32784,
        ID_ZOOM = 32782,
        ID_PAN = 32783,
        ID_RESET_PAN_ZOOM = 32796,
        ID_VIEW_AP = 32797,  // to 32802 "Down"
        ID_SAVE_TIFF = 32808,
        ID_OPEN_LAST_SAVE_FOLDER = 32828,
    };

    // Menu 139 with the checks of the main window's tools and preset.
    std::unique_ptr<platform::PopupMenu> LoadMenu() const;
    // Where a context menu asked for at `global` ((-1, -1): from the keyboard) opens.
    QPoint MenuPosition(const QPoint& global) const;

protected:
    void onCommand(int id) override;
    void onTimer(int id) override;
    void onClose() override;
    void onLButtonDown(const QPoint& client) override;
    void onMouseMove(const QPoint& client, bool leftButton) override;
    void onLButtonUp(const QPoint& client) override;
    void onContextMenu(const QPoint& global) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChooseViewType(int index);
    void ShowProgressBar();
    void EndProgressBar();
    void MirrorMainProgress();

    CLumivolDlg& m_main;
    QProgressBar* m_progress = nullptr;
};

}  // namespace lumivol
