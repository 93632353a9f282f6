#pragma once
// Opening a file or folder in the desktop's viewer for it (the shell's "open"). Programs
// go through this service; tests put a recorder in its place.

#include <QString>

namespace platform {

class DesktopService {
public:
    virtual ~DesktopService() = default;
    // Asks the desktop to show the file or folder; false when it reports failure.
    virtual bool openInViewer(const QString& path) = 0;
};

// The message for a file or folder that is there but that the desktop could not show:
// no program on this machine opens it. Names the path and the launcher to install.
QString noViewerText(const QString& path);

// The service in force: until a program or test sets one, a fallback that has no
// desktop to ask and answers false. The caller keeps ownership.
DesktopService& desktopService();
void setDesktopService(DesktopService* service);

}  // namespace platform
