#include "platform/widgets/PopupMenu.h"

#include <QMenu>

namespace platform {

PopupMenu::PopupMenu(const std::vector<MenuItemTemplate>& items) : m_menu(std::make_unique<QMenu>())
{
    for (const MenuItemTemplate& item : items) {
        if (item.id == 0) {
            m_menu->addSeparator();
            continue;
        }
        QAction* a = m_menu->addAction(item.text);
        a->setData(item.id);
        m_actions[item.id] = a;
    }
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::checkItem(int id, bool checked)
{
    auto it = m_actions.find(id);
    if (it == m_actions.end())
        return;
    // Only a checked item is checkable: styles draw an empty box beside every
    // checkable item, where a menu shows nothing beside the unchecked ones.
    it->second->setCheckable(checked);
    it->second->setChecked(checked);
}

void PopupMenu::enableItem(int id, bool enabled)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end())
        it->second->setEnabled(enabled);
}

bool PopupMenu::isItemChecked(int id) const
{
    auto it = m_actions.find(id);
    return it != m_actions.end() && it->second->isChecked();
}

int PopupMenu::track(QWidget* owner, const QPoint& global)
{
    if (owner)
        m_menu->setParent(owner, Qt::Popup);
    QAction* chosen = m_menu->exec(global);
    if (owner)
        m_menu->setParent(nullptr, Qt::Popup);
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace platform
