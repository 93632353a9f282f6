#pragma once
// A popup menu whose items are commands by ID, checked and enabled by ID, as a menu
// resource is used: load it, set the states, track it at a point.

#include <QString>

#include <map>
#include <memory>
#include <vector>

class QMenu;
class QAction;
class QWidget;
class QPoint;

namespace platform {

struct MenuItemTemplate {
    int id = 0;  // 0: a separator
    QString text;
};

class PopupMenu {
public:
    explicit PopupMenu(const std::vector<MenuItemTemplate>& items);
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    void checkItem(int id, bool checked);
    void enableItem(int id, bool enabled);
    bool isItemChecked(int id) const;

    // Shows the menu at `global` and returns the chosen command, or 0.
    int track(QWidget* owner, const QPoint& global);

    QMenu* menu() const { return m_menu.get(); }

private:
    std::unique_ptr<QMenu> m_menu;
    std::map<int, QAction*> m_actions;
};

}  // namespace platform
