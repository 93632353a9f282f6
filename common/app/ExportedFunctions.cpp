#include "common/app/ExportedFunctions.h"

#include "common/app/ExceptionEx.h"
#include "common/log/ApplicationLog.h"
#include "platform/MessageBoxService.h"
#include "platform/ProductName.h"
#include "platform/TextFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace common {

namespace {
constexpr unsigned kReportBufferSize = 2048;
}

bool DoesFileExist(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

void DoEvents()
{
    // Quitting is a flag of the running loop here, not a queued message, so
    // handling the queue cannot end a loop by itself.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void GetHresultString(HRESULT hr, QString& text)
{
    text = HresultText(hr);
}

void ReportException(const QString& context, CExceptionBase* e)
{
    char16_t buffer[kReportBufferSize] = {};
    if (e) {
        e->GetErrorMessage(buffer, kReportBufferSize, nullptr);
        e->Delete();
    }
    const QString report =
        platform::formatText(QStringLiteral("%s\n%s"), context, QString::fromUtf16(buffer));
    LogError("%s", report);
    platform::messageBoxes().show(report, platform::productName(),
                                  platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace common
