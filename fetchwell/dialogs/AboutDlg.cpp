/*
 * Builds the About box from its template and fills in the icon and the version once, in the
 * constructor; after that the box only waits for a command that ends it.
 */
#include "fetchwell/dialogs/AboutDlg.h"

#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "platform/ResourceModule.h"

#include <QLabel>

namespace fetchwell {

QString GetModuleVersionText()
{
    platform::ProductVersion version{};
    if (!platform::ResourceModule::productVersion(version, platform::ResourceSource::Program))
        return QString();
    return QString::asprintf("%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
}

QPixmap LoadProgramIcon()
{
    QPixmap icon;
    // Data that cannot be decoded leaves the pixmap null.
    icon.loadFromData(FetchwellProgramIcon(), "PNG");
    return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(AboutDlgTemplate(), parent)
{
    // The icon's place is measured in dialog units: the picture is fitted into it.
    if (auto* icon = qobject_cast<QLabel*>(control(IDC_ABOUT_ICON))) {
        icon->setAlignment(Qt::AlignCenter);
        // Scaling keeps the proportions: a 64 x 64 picture in a 40 x 30 place becomes 30 x 30,
        // centred by the alignment above.
        icon->setPixmap(LoadProgramIcon().scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    setControlText(IDC_VERSION, GetModuleVersionText());
}

void CAboutDlg::onCommand(int id)
{
    if (id == IDOK || id == IDCANCEL)
        endDialog(id);
}

}  // namespace fetchwell
