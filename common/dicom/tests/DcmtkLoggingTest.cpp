/*
 * Checks how NORVANE_DCMTK_LOG controls DCMTK's logging. For each case the test sets or clears the
 * variable, applies the configuration and reads back the resulting threshold of the data-set
 * logger. All cases run in one process and share its environment and logger state, so each
 * configuration must replace the one before, and both are put back at the end.
 */
#include "common/dicom/DcmtkLogging.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/oflog/oflog.h>

#include <QFile>

#include <gtest/gtest.h>

using common::ConfigureDcmtkLogging;

namespace {

// The lowest level at which DCMTK's data-set code would write, or OFF.
OFLogger::LogLevel DcmdataLevel()
{
    const OFLogger logger = OFLog::getLogger("dcmtk.dcmdata");
    // Levels are tried from the most detailed upwards. A threshold also enables everything above
    // it, so the first enabled level is the threshold itself.
    for (OFLogger::LogLevel level : {OFLogger::TRACE_LOG_LEVEL, OFLogger::DEBUG_LOG_LEVEL, OFLogger::INFO_LOG_LEVEL,
                                     OFLogger::WARN_LOG_LEVEL, OFLogger::ERROR_LOG_LEVEL, OFLogger::FATAL_LOG_LEVEL}) {
        if (logger.isEnabledFor(level))
            return level;
    }
    return OFLogger::OFF_LOG_LEVEL;
}

TEST(DcmtkLogging, SilentUnlessTheEnvironmentAsks)
{
    const QString config = testsupport::sandboxDir() + "/dcmtk-log.cfg";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("log4cplus.rootLogger = INFO, console\n"
               "log4cplus.appender.console = dcmtk::log4cplus::ConsoleAppender\n");
    // Closing flushes the text, which must be on disk before the configuration reads it.
    file.close();
    const struct {
        const char* name;
        QByteArray value;  // empty: the variable is not set
        OFLogger::LogLevel level;
    } cases[] = {
        {"not set", "", OFLogger::OFF_LOG_LEVEL},
        {"a level", "warn", OFLogger::WARN_LOG_LEVEL},
        {"a level in capitals", " DEBUG ", OFLogger::DEBUG_LOG_LEVEL},
        {"no level", "loud", OFLogger::OFF_LOG_LEVEL},
        {"a configuration file", config.toLocal8Bit(), OFLogger::INFO_LOG_LEVEL},
        {"a missing file", (config + ".missing").toLocal8Bit(), OFLogger::OFF_LOG_LEVEL},
    };
    const QByteArray saved = qgetenv("NORVANE_DCMTK_LOG");
    for (const auto& c : cases) {
        if (c.value.isEmpty())
            qunsetenv("NORVANE_DCMTK_LOG");
        else
            qputenv("NORVANE_DCMTK_LOG", c.value);
        ConfigureDcmtkLogging();
        EXPECT_EQ(DcmdataLevel(), c.level) << c.name;
    }
    // A null array means the variable was not set before, so it is removed again, not set to an
    // empty text.
    if (saved.isNull())
        qunsetenv("NORVANE_DCMTK_LOG");
    else
        qputenv("NORVANE_DCMTK_LOG", saved);
    OFLog::configure();  // DCMTK's own default for the tests that follow
}

}  // namespace
