#include "fetchwell/receiver/ReceiverLog.h"

namespace fetchwell {

void ReceiverLog::Reason(const DicomResult& result)
{
    // DCMTK tells a cause with the conditions under it, one a line.
    const QString reason = result.Reason().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("; "));
    if (!reason.isEmpty())
        Write("Reason: %s", reason);
}

void ReceiverLog::Flush()
{
    if (m_log && !m_pending.empty())
        m_log->WriteLines(m_pending);
    m_pending.clear();
}

void ReceiverLog::FlushOrDrop() noexcept
{
    try {
        Flush();
    } catch (...) {
        m_pending.clear();
    }
}

}  // namespace fetchwell
