/*
 * Allocates and releases the slice table and its buffers. The table is released with delete[] and
 * the slices with free, so a table set from outside must come from new[] as well.
 */
#include "lumivol/slices/SliceStore.h"

#include <cstdlib>
#include <new>

namespace lumivol {

bool CSliceStore::AllocateSlices(int count, int columns, int rows)
{
    if (Slices)
        FreeSlices();
    SliceCount = 0;
    // In 64 bits: a large series must fail cleanly, not wrap to a small allocation.
    const qint64 values = static_cast<qint64>(columns) * rows;
    // A count of 0 passes and gives a table without slices.
    if (values <= 0 || count < 0)
        return false;
    Slices = new (std::nothrow) qint16*[static_cast<size_t>(count)];
    if (!Slices)
        return false;
    for (int i = 0; i < count; ++i) {
        Slices[i] = static_cast<qint16*>(std::malloc(static_cast<size_t>(values) * sizeof(qint16)));
        if (!Slices[i]) {
            FreeSlices();
            return false;
        }
        // Counted one by one, so that FreeSlices after a failed malloc frees exactly the buffers
        // already made.
        ++SliceCount;
    }
    return true;
}

void CSliceStore::FreeSlices()
{
    if (Slices) {
        for (int i = 0; i < SliceCount; ++i)
            std::free(Slices[i]);
        delete[] Slices;
    }
    Slices = nullptr;
    SliceCount = 0;
}

}  // namespace lumivol
