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
    // The connect sees the flag, or this sees the connect (both sequentially
    // consistent): a cancel is never lost to a connect that begins meanwhile.
    if (m_connecting.load())
        requester.Stop();
    else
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

DicomResult OperationSignals::Connect(DicomRequester& requester, const QString& callingAe, const QString& calledAe,
                                      const QString& host, int port)
{
    m_connecting.store(true);
    const bool signalled = m_abort.load() || m_cancel.load();
    const DicomResult result = signalled ? DicomResult(kDicomStopped) : requester.Connect(callingAe, calledAe, host, port);
    m_connecting.store(false);
    if (!result.Ok())
        return result;
    if (m_abort.load() || m_cancel.load()) {
        requester.Abort();
        return kDicomStopped;
    }
    return result;
}

}  // namespace fetchwell
