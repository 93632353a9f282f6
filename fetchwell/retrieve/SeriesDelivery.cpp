/*
 * Decides whether a retrieval that the station called a success really filed the whole series. The
 * constructor takes the receiver's counts as a baseline, AwaitEnd then blocks the worker until the
 * receiver's event, a stop request or a bound on the start ends the wait, and Shortfall turns that
 * outcome and the growth of the counts into sentences. An empty text means whole, so callers must
 * pass Shortfall the value AwaitEnd returned.
 */
#include "fetchwell/retrieve/SeriesDelivery.h"

#include "fetchwell/receiver/ReceiverLogLines.h"
#include "fetchwell/receiver/ReceiverState.h"
#include "fetchwell/receiver/StoreSCP.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>

namespace fetchwell {

namespace {

constexpr int kWaitSliceMs = 100;

}  // namespace

// The counts are read here because Shortfall works on differences: 4 filed before and 7 after give
// 3 for this retrieval. Objects that arrive before construction would be lost from the result.
SeriesDelivery::SeriesDelivery(CStoreSCP& receiver, ReceiverState& state, int startWaitMs)
    : m_receiver(receiver), m_state(state), m_startWaitMs(startWaitMs), m_filedBefore(receiver.FiledObjects()),
      m_unfiledBefore(receiver.UnfiledObjects())
{
}

SeriesDelivery::Wait SeriesDelivery::AwaitEnd(int announced, const std::function<bool()>& stopped,
                                              const std::function<void()>& waiting)
{
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    for (int slice = 0;; ++slice) {
        // Asked before the stop request, so an end that is already signalled wins over a
        // simultaneous cancel.
        if (m_state.event.wait(kWaitSliceMs))
            return Wait::kEnded;
        if (stopped())
            return Wait::kStopped;
        // Once an association was taken, neither bound below applies; the loop then ends by the
        // event or by a stop.
        if (!m_receiver.AssociationTaken()) {
            // An announced 0 gives up after the first slice; -1 (unknown) goes on to the start
            // wait.
            if (announced == 0)
                return Wait::kNoneAnnounced;
            if (sinceAnswer.elapsed() >= StartWaitMs())
                return Wait::kNoneCame;
        }
        if (slice == 0)
            waiting();
    }
}

int SeriesDelivery::StartWaitMs() const
{
    return std::min(m_startWaitMs, m_receiver.ReceiveTimeoutSeconds() * 1000);
}

QString SeriesDelivery::Shortfall(Wait wait, int announced) const
{
    const int filed = m_receiver.FiledObjects() - m_filedBefore;
    const int unfiled = m_receiver.UnfiledObjects() - m_unfiledBefore;
    QStringList why;
    if (unfiled == 1)
        why << QStringLiteral("1 received object was refused or not filed.");
    else if (unfiled > 1)
        why << QStringLiteral("%1 received objects were refused or not filed.").arg(unfiled);
    // Received but unfiled objects rule out the first sentence. With 3 announced and 2 filed the
    // second reads "2 of 3"; an unknown count of -1 can't exceed `filed`, so it adds nothing.
    if (filed == 0 && unfiled == 0)
        why << QStringLiteral("No object of the series was received.");  // a series the station no longer holds
    else if (announced > filed)
        why << QStringLiteral("%1 of %2 objects of the series were filed.").arg(filed).arg(announced);
    const QString association = AssociationShortfall(wait);
    if (!association.isEmpty())
        why << association;
    return why.join(QLatin1Char(' '));
}

// Only a release says that the server sent all it meant to; an object that could not
// be filed has its own report (the receiver aborted the association for it).
QString SeriesDelivery::AssociationShortfall(Wait wait) const
{
    const int timeout = m_receiver.ReceiveTimeoutSeconds();
    if (wait == Wait::kNoneCame)
        return QStringLiteral("The server's store association did not begin within %1 s of its answer.")
            .arg(StartWaitMs() / 1000);
    if (wait != Wait::kEnded || !m_receiver.AssociationTaken() || m_receiver.StoreFailed())
        return QString();
    const DicomResult end = m_receiver.AssociationEnd();
    switch (end.Code()) {
    case kDicomReleaseRequest:
        return QString();
    case kDicomReceiveTimeout:
        return QStringLiteral("The server's store association was still open when the receive time-out of %1 s "
                              "ran out.")
            .arg(timeout);
    case kDicomStopped:
        return QStringLiteral("The receiver was stopped before the server's store association ended.");
    default:
        break;
    }
    const char* line = AssociationEndLine(end.Code());
    // An end code without a log line of its own is shown as four hex digits.
    QString how = line ? QString::fromLatin1(line) : QString::asprintf("0x%04x", unsigned(end.Code()));
    if (!end.Reason().isEmpty())
        how += QStringLiteral(" (%1)").arg(end.Reason());
    return QStringLiteral("The server's store association ended without a release: %1").arg(how);
}

}  // namespace fetchwell
