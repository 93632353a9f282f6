#pragma once
// The owner's account of its zoom workers, one entry per kind: how many are pending
// and whether the kind's target picture is ready.
//
// Each start of a kind gets a new ticket and makes it that kind's current worker; a
// completion counts only once, only for the current worker of its kind, and marks
// the picture ready only when the worker wrote all of it. So a zoom of another kind,
// a cancelled or stale zoom, or a completion that arrives twice never marks a
// half-written picture ready nor ends another zoom's wait. GUI thread only.

#include "lumivol/zoom/ZoomCompletion.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumivol {

class CZoomBook {
public:
    // A worker of `kind` starts: its ticket; the kind has one zoom pending and its
    // picture is not ready.
    uint64_t Begin(ZoomKind kind);
    // The kind's current worker was cancelled and has ended (or never started):
    // nothing pending, picture not ready, and its completion will not count.
    void Retire(ZoomKind kind);
    // True when the completion counts: the kind has nothing pending afterwards and
    // its picture is ready when the worker wrote it all.
    bool Complete(const ZoomCompletion& completion);
    // The kind's picture no longer matches its source.
    void Invalidate(ZoomKind kind);

    int Pending(ZoomKind kind) const;
    bool Ready(ZoomKind kind) const;

private:
    struct Entry {
        uint64_t ticket = 0;  // 0: no current worker
        int pending = 0;
        bool ready = false;
    };
    Entry& At(ZoomKind kind) { return m_entries[static_cast<size_t>(kind)]; }
    const Entry& At(ZoomKind kind) const { return m_entries[static_cast<size_t>(kind)]; }

    std::array<Entry, kZoomKindCount> m_entries{};
    uint64_t m_lastTicket = 0;
};

}  // namespace lumivol
