/*
 * Keeps one entry per kind and uses tickets to tell the current worker's completion from a stale
 * one.
 */
#include "lumivol/zoom/ZoomBook.h"

namespace lumivol {

uint64_t CZoomBook::Begin(ZoomKind kind)
{
    Entry& entry = At(kind);
    // Counting up before use makes the first ticket 1, leaving 0 to mean no worker.
    entry.ticket = ++m_lastTicket;
    entry.pending = 1;
    entry.ready = false;
    return entry.ticket;
}

void CZoomBook::Retire(ZoomKind kind)
{
    At(kind) = Entry{};
}

bool CZoomBook::Complete(const ZoomCompletion& completion)
{
    const int index = static_cast<int>(completion.kind);
    // At() indexes without a check, so the range is tested first.
    if (index < 0 || index >= kZoomKindCount)
        return false;
    Entry& entry = At(completion.kind);
    // Clearing pending below makes a repeat of the same ticket fail here.
    if (completion.ticket == 0 || completion.ticket != entry.ticket || entry.pending == 0)
        return false;
    entry.pending = 0;
    entry.ready = completion.result == ZoomResult::Written;
    return true;
}

void CZoomBook::Invalidate(ZoomKind kind)
{
    At(kind).ready = false;
}

int CZoomBook::Pending(ZoomKind kind) const
{
    return At(kind).pending;
}

bool CZoomBook::Ready(ZoomKind kind) const
{
    return At(kind).ready;
}

}  // namespace lumivol
