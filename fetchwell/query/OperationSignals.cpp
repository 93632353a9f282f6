#include "fetchwell/query/OperationSignals.h"

namespace fetchwell {

namespace {

constexpr quint32 kCancelStatus = 0xFE00;

}  // namespace

bool EndedByUser(const DicomResult& result)
{
    return result == kCancelStatus || result == kDicomStopped;
}

void OperationSignals::Cancel(DicomRequester& requester, quint16 messageId)
{
    m_cancel.store(true);
    requester.RequestCancel(messageId);
}

void OperationSignals::Abort(DicomRequester& requester)
{
    m_abort.store(true);
    requester.Stop();
}

void OperationSignals::Reset(DicomRequester& requester)
{
    // The stop first: an abort that comes meanwhile keeps its stop, even when its flag
    // is cleared below.
    requester.ResetStop();
    m_cancel.store(false);
    m_abort.store(false);
}

DicomResult OperationSignals::Connect(DicomRequester& requester, quint16 messageId, const QString& callingAe,
                                      const QString& calledAe, const QString& host, int port) const
{
    if (m_abort.load())
        return kDicomStopped;
    const DicomResult result = requester.Connect(callingAe, calledAe, host, port);
    if (!result.Ok())
        return result;
    if (m_abort.load()) {
        requester.Abort();
        return kDicomStopped;
    }
    if (m_cancel.load())
        requester.RequestCancel(messageId);
    return result;
}

}  // namespace fetchwell
