#pragma once
// Keeps DCMTK's log quiet for a scope: tests that feed the parser thousands of made-up
// cases would fill the output with its warnings.

#include <dcmtk/oflog/oflog.h>

namespace fetchwell::testpeer {

class QuietDcmtk {
public:
    QuietDcmtk() : m_logger(OFLog::getLogger("dcmtk")), m_level(m_logger.getLogLevel())
    {
        m_logger.setLogLevel(dcmtk::log4cplus::OFF_LOG_LEVEL);
    }
    // Back to the level it had, "not set" (inherited) included.
    ~QuietDcmtk() { m_logger.setLogLevel(m_level); }
    QuietDcmtk(const QuietDcmtk&) = delete;
    QuietDcmtk& operator=(const QuietDcmtk&) = delete;

private:
    dcmtk::log4cplus::Logger m_logger;
    dcmtk::log4cplus::LogLevel m_level;
};

}  // namespace fetchwell::testpeer
