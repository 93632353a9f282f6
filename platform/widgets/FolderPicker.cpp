#include "platform/widgets/FolderPicker.h"

#include <QFileDialog>

namespace platform {

namespace {

class DesktopFolderPicker : public FolderPickerService {
public:
    FolderChoice pickFolder(QWidget* owner, const QString& title, const QString& start) override
    {
        const QString path = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
        if (path.isEmpty())
            return {};
        return {FolderChoice::Outcome::Chosen, path};
    }
};

FolderPickerService* g_service = nullptr;

}  // namespace

FolderPickerService& folderPicker()
{
    static DesktopFolderPicker desktop;
    return g_service ? *g_service : desktop;
}

void setFolderPickerService(FolderPickerService* service)
{
    g_service = service;
}

}  // namespace platform
