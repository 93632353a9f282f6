/*
 * Keeps the service in force as an atomic pointer, with a static fallback that answers while the
 * pointer is null, so that desktopService() has an object to return from the start.
 */
#include "platform/DesktopService.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

class NoDesktopService : public DesktopService {
public:
    bool openInViewer(const QString& path) override
    {
        std::fprintf(stderr, "no desktop viewer to open %s\n", path.toLocal8Bit().constData());
        return false;
    }
};

NoDesktopService fallback;
std::atomic<DesktopService*> current{nullptr};

}  // namespace

QString noViewerText(const QString& path)
{
    return QStringLiteral("No program on this computer can open \"%1\".\n\nThe desktop opens files and folders "
                          "through its launcher, xdg-open (package xdg-utils), and the program it names for "
                          "their type.")
        .arg(path);
}

DesktopService& desktopService()
{
    DesktopService* service = current.load();
    return service ? *service : fallback;
}

void setDesktopService(DesktopService* service)
{
    // Null brings the fallback back. Only the address is stored, so the object must stay alive
    // while it is set.
    current.store(service);
}

}  // namespace platform
