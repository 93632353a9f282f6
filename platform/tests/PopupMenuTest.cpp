#include "platform/widgets/PopupMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

using namespace platform;

// Only checked items carry a check mark: the others are not checkable at all, so no
// style draws an empty box beside them.
TEST(PopupMenu, OnlyCheckedItemsShowACheckMark)
{
    PopupMenu menu({{1, "Zoom"}, {2, "Pan"}, {0, {}}, {3, "Bone"}, {4, "Skin"}});
    menu.checkItem(2, true);
    menu.checkItem(3, true);
    menu.checkItem(3, false);
    EXPECT_TRUE(menu.isItemChecked(2));
    EXPECT_FALSE(menu.isItemChecked(3));
    std::vector<int> checkable;
    QTimer::singleShot(50, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown)
            return;
        for (QAction* a : shown->actions())
            if (a->isCheckable())
                checkable.push_back(a->data().toInt());
        shown->close();
    });
    QWidget owner;
    owner.show();
    EXPECT_EQ(menu.track(&owner, QPoint(10, 10)), 0);
    EXPECT_EQ(checkable, std::vector<int>{2});
}
