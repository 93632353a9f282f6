#pragma once
// Lumivol's start-up function: main() creates the QApplication and calls it; tests
// call it with recording services and close its dialog themselves.

#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
namespace platform {
class DesktopService;
class MessageBoxService;
class SaveFilePickerService;
}

namespace lumivol {

class CLumivolApp;

// Builds the main dialog; start-up runs it modally and destroys it when it closes.
using MainDialogFactory = std::function<std::unique_ptr<QDialog>(CLumivolApp& app)>;

struct LumivolServices {
    platform::MessageBoxService* messageBoxes = nullptr;  // null: the service in force
    MainDialogFactory mainDialog;
    platform::SaveFilePickerService* saveFiles = nullptr;  // null: the service in force
    platform::DesktopService* desktop = nullptr;           // null: the service in force
};

// The services of the real program: message boxes and the save-file dialog on screen,
// folders opened by the desktop, and the main dialog.
LumivolServices DefaultLumivolServices();

// Runs Lumivol: `arguments` as the process received them (program name first).
// Returns the exit code (0, or -1 when the image library cannot be installed).
int runLumivol(const QStringList& arguments, const LumivolServices& services);

}  // namespace lumivol
