#pragma once
// The folder picker service: programs ask for a folder through it; tests put a
// recorder in its place.

#include <QString>

class QWidget;

namespace platform {

struct FolderChoice {
    enum class Outcome { Chosen, Cancelled };
    Outcome outcome = Outcome::Cancelled;
    QString path;  // the chosen folder; may be empty when the choice has no path
};

class FolderPickerService {
public:
    virtual ~FolderPickerService() = default;
    // Shows the picker titled `title`, starting at `start`.
    virtual FolderChoice pickFolder(QWidget* owner, const QString& title, const QString& start) = 0;
};

// The service in force (the folder browser, FolderBrowser.h, unless a program or test set one).
// The caller keeps ownership of a service it sets; null restores the default.
FolderPickerService& folderPicker();
void setFolderPickerService(FolderPickerService* service);

}  // namespace platform
