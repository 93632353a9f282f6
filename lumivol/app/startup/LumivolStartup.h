#pragma once
// Lumivol's start-up function: main() creates the QApplication and calls it; tests
// call it with recording services and close its dialog themselves.

#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class CLumivolApp;

namespace platform {
class MessageBoxService;
}

// Builds the main dialog; start-up runs it modally and destroys it when it closes.
using MainDialogFactory = std::function<std::unique_ptr<QDialog>(CLumivolApp& app)>;

struct LumivolServices {
    platform::MessageBoxService* messageBoxes = nullptr;  // null: the service in force
    MainDialogFactory mainDialog;
};

// The services of the real program: message boxes on screen and the main dialog.
LumivolServices DefaultLumivolServices();

// Runs Lumivol: `arguments` as the process received them (program name first).
// Returns the exit code (0, or -1 when the image library cannot be installed).
int runLumivol(const QStringList& arguments, const LumivolServices& services);

