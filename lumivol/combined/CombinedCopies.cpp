/*
 * Holds the projection copies in a two by three table of vectors, picked by kind and view, with
 * one pixel count for the whole table. An empty vector stands for "not stored", which both Copy
 * and Complete test for.
 */
#include "lumivol/combined/CombinedCopies.h"

#include <algorithm>

namespace lumivol {

std::vector<int16_t>& CombinedCopies::Slot(CopyKind kind, CombinedView view)
{
    return m_copies[kind == CopyKind::Maximum ? 1 : 0][static_cast<int>(view)];
}

const std::vector<int16_t>& CombinedCopies::Slot(CopyKind kind, CombinedView view) const
{
    return const_cast<CombinedCopies*>(this)->Slot(kind, view);
}

void CombinedCopies::Store(CopyKind kind, CombinedView view, const int16_t* projection, size_t count)
{
    if (!projection || count == 0)
        return;
    // Going from 16 to 20 values empties the whole table first, so stored copies cannot differ in
    // length.
    if (count != m_count) {
        Free();
        m_count = count;
    }
    Slot(kind, view).assign(projection, projection + count);
}

const int16_t* CombinedCopies::Copy(CopyKind kind, CombinedView view) const
{
    const std::vector<int16_t>& copy = Slot(kind, view);
    return copy.empty() ? nullptr : copy.data();
}

bool CombinedCopies::Complete() const
{
    for (const auto& kind : m_copies)
        for (const auto& copy : kind)
            if (copy.empty())
                return false;
    return true;
}

void CombinedCopies::Free()
{
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    for (auto& kind : m_copies)
        for (auto& copy : kind)
            std::vector<int16_t>().swap(copy);
    m_count = 0;
}

}  // namespace lumivol
