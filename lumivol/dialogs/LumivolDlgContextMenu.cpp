// The context menu of the views: it names the picture the exports save and offers
// the commands of the view under the mouse.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/view/ViewGeometry.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PopupMenu.h"

#include <QComboBox>

namespace lumivol {

namespace {

// A right click on a view ends in onContextMenu, which needs a view under the point and a picture
// to export before it shows anything. The rendered view gets a long menu that ends with the
// entries of the short one, and the other views get the short one alone. Check marks and disabled
// items are set from the dialog's state before the menu is tracked, and the chosen id goes to
// onCommand.
enum MenuCommand {
    ID_VIEW_FULL_SCREEN = 32777,
    ID_ZOOM = 32809,
    ID_PAN = 32810,
    ID_RESET_PAN_ZOOM = 32811,
};

// Entry i is the command for index i of the view type box. The ids have gaps, so index 4 gives
// 32823 and must be looked up, not added.
const int kViewTypeItems[] = {32818, 32819, 32820, 32821, 32823, 32826};

// Menu 32771: the slice and projection views.
std::vector<platform::MenuItemTemplate> pictureMenu()
{
    return {{ID_SAVE_JPG, "&Save to JPG"},
            {ID_SAVE_TIFF, "Save &Grayscale to TIFF"},
            {ID_OPEN_LAST_SAVE_FOLDER, "Open Last Save Folder"},
            {0, {}},
            {ID_VIEW_FULL_SCREEN, "View Full Screen"}};
}

// Menu 140: the rendered view.
std::vector<platform::MenuItemTemplate> renderedMenu()
{
    std::vector<platform::MenuItemTemplate> items = {
        {ID_ZOOM, "Zoom"}, {ID_PAN, "Pan"}, {ID_RESET_PAN_ZOOM, "Reset Pan/Zoom"}, {0, {}}};
    // Menu ids and string ids advance together: d = 5 gives 32817, just below the first view type
    // id.
    for (unsigned d = 0; d < 6; ++d)
        items.push_back({32812 + int(d), dialogString(IDS_DIRECTION_AP + d)});
    items.push_back({0, {}});
    // Same order as kViewTypeItems: t = 4 pairs 32823 with IDS_PRESET_TMJ.
    const unsigned presets[] = {124, 125, 126, 127, IDS_PRESET_TMJ, IDS_PRESET_TRANSPARENT_SKIN};
    for (int t = 0; t < 6; ++t)
        items.push_back({kViewTypeItems[t], dialogString(presets[t])});
    items.push_back({0, {}});
    for (const auto& item : pictureMenu())
        items.push_back(item);
    return items;
}

}  // namespace

bool CLumivolDlg::SetExportSource()
{
    // The qualified name reaches the free function, which this method otherwise hides.
    if (lumivol::SetExportSource(m_view, m_pictures))
        return true;
    // Only the rendered view can lack its picture: it is zoomed for the view first.
    if (m_view.choice.ViewType == kViewRendered)
        platform::messageBoxes().show(dialogString(IDS_RENDER_NOT_FINISHED), QString(), platform::kMbOk);
    return false;
}

void CLumivolDlg::onContextMenu(const QPoint& global)
{
    // A position of (-1, -1) stands for no mouse point, so the dialog's own corner is used.
    const QPoint at = global == QPoint(-1, -1) ? mapToGlobal(QPoint(5, 5)) : global;
    if (ViewHitTest(mapFromGlobal(at)) < 0) {
        AboutMenu(at);
        return;
    }
    if (!SetExportSource())
        return;
    platform::PopupMenu menu(m_view.choice.ViewType == 2 ? renderedMenu() : pictureMenu());
    if (m_view.choice.ViewType == 2) {
        menu.checkItem(ID_ZOOM, isChecked(IDC_ZOOM));
        menu.checkItem(ID_PAN, isChecked(IDC_PAN));
        const int type = qobject_cast<QComboBox*>(control(IDC_VIEW_TYPE))->currentIndex();
        // currentIndex() is -1 when nothing is selected, which must not index the table.
        if (type >= 0 && type < 6)
            menu.checkItem(kViewTypeItems[type], true);
    }
    if (m_view.geometry.CurrentSlice < 1 || (m_view.choice.ViewType == 2 && !HasRenderWorker()))
        for (int id : {int(ID_VIEW_FULL_SCREEN), int(ID_SAVE_JPG), int(ID_SAVE_TIFF)})
            menu.enableItem(id, false);
    if (m_view.choice.ViewType != 2)
        menu.enableItem(ID_VIEW_FULL_SCREEN, false);
    const int chosen = menu.track(this, at);
    if (chosen != 0)
        onCommand(chosen);
}

}  // namespace lumivol
