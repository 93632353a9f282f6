#include "fetchwell/dialogs/AboutDlg.h"

#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "platform/ResourceModule.h"

namespace fetchwell {

QString GetModuleVersionText()
{
    platform::ProductVersion version{};
    if (!platform::ResourceModule::productVersion(version, platform::ResourceSource::Program))
        return QString();
    return QString::asprintf("%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
}

CAboutDlg::CAboutDlg(QWidget* parent) : TemplateDialog(AboutDlgTemplate(), parent)
{
    setControlText(IDC_VERSION, GetModuleVersionText());
}

void CAboutDlg::onCommand(int id)
{
    if (id == IDOK || id == IDCANCEL)
        endDialog(id);
}

}  // namespace fetchwell
