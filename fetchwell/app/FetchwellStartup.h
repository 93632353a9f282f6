#pragma once
// Fetchwell's start-up function: main() creates the QApplication and calls it; tests
// call it in process with recording services and close its dialog themselves.

#include <functional>
#include <memory>

class QDialog;

namespace platform {
class DesktopService;
class FolderPickerService;
class MessageBoxService;
}  // namespace platform

namespace fetchwell {

using MainDialogFactory = std::function<std::unique_ptr<QDialog>()>;

struct FetchwellServices {
    platform::MessageBoxService* messageBoxes = nullptr;  // null: the service in force
    platform::FolderPickerService* folderPicker = nullptr;
    platform::DesktopService* desktop = nullptr;
    MainDialogFactory mainDialog;  // null: CFetchwellDlg
};

// The services of the real program: boxes on screen, the desktop's folder dialog and
// viewer, and the main dialog.
FetchwellServices DefaultFetchwellServices();

// Runs Fetchwell (it reads no command line); returns the exit code.
int runFetchwell(const FetchwellServices& services);

}  // namespace fetchwell
