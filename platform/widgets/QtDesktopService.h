#pragma once
// The desktop service over QDesktopServices: the file opens in the application that
// the desktop associates with its type.

#include "platform/DesktopService.h"

namespace platform {

class QtDesktopService : public DesktopService {
public:
    bool openInViewer(const QString& path) override;
};

}  // namespace platform
