#pragma once
// The message-box service over QMessageBox: Windows flags in, Windows answers out.

#include "platform/MessageBoxService.h"

namespace platform {

class QtMessageBoxService : public MessageBoxService {
public:
    // Shows a modal box over the active window and returns the button's answer.
    // Off the GUI thread the box is handed to the GUI thread through its send queue
    // (served by its event loop and by its waits for workers), and the caller waits
    // until the user has answered. Without a QApplication the fallback answers.
    int show(const QString& text, const QString& caption, unsigned flags) override;
};

}  // namespace platform
