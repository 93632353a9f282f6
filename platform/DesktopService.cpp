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

DesktopService& desktopService()
{
    DesktopService* service = current.load();
    return service ? *service : fallback;
}

void setDesktopService(DesktopService* service)
{
    current.store(service);
}

}  // namespace platform
