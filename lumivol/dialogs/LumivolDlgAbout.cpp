// The about box: the splash at start-up, and "&About Lumivol..." from F1 or the context
// menu outside the views.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/AboutDlg.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "platform/widgets/PopupMenu.h"

#include <QShortcut>

namespace lumivol {

namespace {

constexpr int ID_ABOUT_BOX = 16;

}  // namespace

void CLumivolDlg::ShowSplash()
{
    CAboutDlg splash;
    splash.exec();
}

void CLumivolDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CLumivolDlg::InstallAboutCommands()
{
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { OnAbout(); });
}

void CLumivolDlg::AboutMenu(const QPoint& global)
{
    platform::PopupMenu menu({{ID_ABOUT_BOX, dialogString(IDS_ABOUT_MENU)}});
    if (menu.track(this, global) == ID_ABOUT_BOX)
        OnAbout();
}

}  // namespace lumivol
