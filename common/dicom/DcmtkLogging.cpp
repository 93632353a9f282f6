/*
 * Points DCMTK's logger at a properties file, at a named level or at nothing, by one environment
 * variable that is read at the call; the file is tried first.
 */
#include "common/dicom/DcmtkLogging.h"

#include <dcmtk/oflog/configrt.h>
#include <dcmtk/oflog/loglevel.h>
#include <dcmtk/oflog/oflog.h>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace common {

namespace {

const char kLoggingVariable[] = "NORVANE_DCMTK_LOG";

}  // namespace

void ConfigureDcmtkLogging()
{
    const QByteArray wanted = qgetenv(kLoggingVariable).trimmed();
    if (!wanted.isEmpty() && QFileInfo(QString::fromLocal8Bit(wanted)).isFile()) {
        dcmtk::log4cplus::PropertyConfigurator::doConfigure(wanted.constData());
        return;
    }
    const dcmtk::log4cplus::LogLevel level =
        dcmtk::log4cplus::getLogLevelManager().fromString(wanted.toUpper().constData());
    // A misspelt level or the path of a missing file gives NOT_SET_LOG_LEVEL, so it ends in
    // silence like an unset variable.
    const bool named = !wanted.isEmpty() && level != dcmtk::log4cplus::NOT_SET_LOG_LEVEL;
    OFLog::configure(named ? OFLogger::LogLevel(level) : OFLogger::OFF_LOG_LEVEL);
}

}  // namespace common
