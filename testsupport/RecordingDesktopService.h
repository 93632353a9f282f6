#pragma once
// A desktop service for tests: records every path it is asked to open and answers as
// planned. Installs itself for its lifetime.

#include "platform/DesktopService.h"

#include <QStringList>

namespace testsupport {

class RecordingDesktopService : public platform::DesktopService {
public:
    RecordingDesktopService() : m_previous(&platform::desktopService()) { platform::setDesktopService(this); }
    ~RecordingDesktopService() override { platform::setDesktopService(m_previous); }
    RecordingDesktopService(const RecordingDesktopService&) = delete;
    RecordingDesktopService& operator=(const RecordingDesktopService&) = delete;

    bool openInViewer(const QString& path) override
    {
        opened << path;
        return answer;
    }

    QStringList opened;
    bool answer = true;

private:
    platform::DesktopService* m_previous;
};

}  // namespace testsupport
