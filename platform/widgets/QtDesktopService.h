#pragma once
// The desktop service over the desktop's launcher, xdg-open: the file or folder opens in
// the application that the desktop associates with its type.

#include "platform/DesktopService.h"

namespace platform {

class QtDesktopService : public DesktopService {
public:
    // Runs the launcher and waits a moment for its answer: a launcher that ends with a
    // failure (no program for the type, or no launcher at all) gives false. A launcher
    // that is still running then has handed the file to a viewer that it runs itself;
    // that counts as shown, and the launcher is left to run (beyond this program).
    bool openInViewer(const QString& path) override;
};

}  // namespace platform
