#include "lumivol/dicom/JpegDecodeWarnings.h"

#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/loglevel.h>
#include <dcmtk/oflog/spi/logevent.h>

namespace lumivol {

namespace jpeg_warnings {
namespace {

namespace log4cplus = dcmtk::log4cplus;

thread_local int t_warnings = 0;

const log4cplus::tstring kLoggerName = DCMTK_LOG4CPLUS_TEXT("dcmtk.dcmjpeg");
const log4cplus::tstring kCounterName = DCMTK_LOG4CPLUS_TEXT("lumivol.jpegWarningCount");

// Counts the warnings of the calling thread. When the logger had to be opened to
// warnings for the count, it passes on to the logging that was asked for only what
// that logging would have taken: events from `passOnFrom` up.
class WarningCounter : public log4cplus::Appender {
public:
    WarningCounter() { setName(kCounterName); }
    ~WarningCounter() override { destructorImpl(); }
    void close() override {}
    void PassOnFrom(log4cplus::LogLevel level) { m_passOnFrom = level; }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        if (event.getLogLevel() >= log4cplus::WARN_LOG_LEVEL)
            ++t_warnings;
        if (event.getLogLevel() >= m_passOnFrom)
            log4cplus::Logger::getRoot().callAppenders(event);
    }

private:
    log4cplus::LogLevel m_passOnFrom = log4cplus::OFF_LOG_LEVEL;
};

}  // namespace

void Listen()
{
    log4cplus::Logger logger = log4cplus::Logger::getInstance(kLoggerName);
    const log4cplus::SharedAppenderPtr attached = logger.getAppender(kCounterName);
    auto* counter = dynamic_cast<WarningCounter*>(attached.get());
    if (!counter) {
        counter = new WarningCounter;
        logger.addAppender(log4cplus::SharedAppenderPtr(counter));
    }
    if (!logger.isEnabledFor(log4cplus::WARN_LOG_LEVEL)) {
        // Logging asked for errors only, or for nothing: the logger is opened to
        // warnings for the count, and the counter passes on what was asked for.
        counter->PassOnFrom(logger.getChainedLogLevel());
        logger.setLogLevel(log4cplus::WARN_LOG_LEVEL);
        logger.setAdditivity(false);
    }
}

int OnThisThread()
{
    return t_warnings;
}

}  // namespace jpeg_warnings

}  // namespace lumivol
