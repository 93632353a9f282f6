#include "platform/widgets/FolderPicker.h"

#include "platform/widgets/FolderBrowser.h"

namespace platform {

namespace {

class BrowserFolderPicker : public FolderPickerService {
public:
    FolderChoice pickFolder(QWidget* owner, const QString& title, const QString& start) override
    {
        // Not the desktop's file dialog: it neither lists a folder whose name is not
        // UTF-8 nor hands back a path that names it.
        FolderBrowser browser(owner, title, start);
        if (browser.exec() != QDialog::Accepted)
            return {};
        return {FolderChoice::Outcome::Chosen, browser.chosenFolder()};
    }
};

FolderPickerService* g_service = nullptr;

}  // namespace

FolderPickerService& folderPicker()
{
    static BrowserFolderPicker browser;
    return g_service ? *g_service : browser;
}

void setFolderPickerService(FolderPickerService* service)
{
    g_service = service;
}

}  // namespace platform
