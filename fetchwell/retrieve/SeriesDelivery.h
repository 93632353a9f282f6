#pragma once
// What the receiver made of the series that one retrieval asked for. A station may
// answer Success while its store association still delivers (its last objects on the
// way, or held back a while), so the Success speaks for what the station sent, not for
// what was filed: the retrieval is whole only once the receiver's association has
// ended with a release, every object of the series that arrived was filed, and as many
// as the station announced.
//
// The waiting keeps no clock of its own while the association is open: the receiver
// ends it itself once no bytes have come for its receive time-out, so objects that
// still arrive are never cut off. A store association that has not begun by the
// station's answer is waited for as long as the worker waits for its receiver after
// any other outcome (or the receive time-out when that is shorter), counted from the
// answer.

#include <QString>

#include <functional>

namespace fetchwell {

class CStoreSCP;
struct ReceiverState;

class SeriesDelivery {
public:
    // How the wait for the receiver ended.
    enum class Wait {
        kEnded,          // the receiver's association has ended (its event was set)
        kNoneAnnounced,  // no association came, and the station announced no object
        kNoneCame,       // no association came within the start wait
        kStopped,        // the user ended the retrieval
    };

    // Before the C-MOVE: notes what the receiver had filed and turned away so far.
    // `startWaitMs` bounds the wait for a store association that has not begun.
    SeriesDelivery(CStoreSCP& receiver, ReceiverState& state, int startWaitMs);

    // After the station's Success, on the worker's thread. `announced` is the station's
    // count of objects (-1: unknown). `stopped` is asked every 100 ms; `waiting` runs
    // once when the receiver has not ended within the first 100 ms.
    Wait AwaitEnd(int announced, const std::function<bool()>& stopped, const std::function<void()>& waiting);

    // Why the delivery falls short of the series, for the log and the status line;
    // empty when it is whole.
    QString Shortfall(Wait wait, int announced) const;

private:
    QString AssociationShortfall(Wait wait) const;
    int StartWaitMs() const;

    CStoreSCP& m_receiver;
    ReceiverState& m_state;
    int m_startWaitMs;
    int m_filedBefore = 0;
    int m_unfiledBefore = 0;
};

}  // namespace fetchwell
