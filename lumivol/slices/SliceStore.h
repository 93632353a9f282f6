#pragma once
// The table of the loaded volume's 16-bit slices, one pointer per slice, each slice
// columns x rows values row by row. The geometry is not kept here: the main dialog
// keeps it and every reader indexes the table with it.
//
// `SliceCount` counts the slice buffers the store owns and frees. A host link that
// points the table at shared memory leaves it at 0, so those slices are never freed
// here, while the table itself still is.
//
// Only the user-interface thread allocates, fills and frees the store; workers read
// it while they run and are joined before it is replaced.

#include <QtGlobal>

namespace lumivol {

class CSliceStore {
public:
    CSliceStore() = default;
    ~CSliceStore() = default;  // the store is released by FreeSlices only, never at exit
    CSliceStore(const CSliceStore&) = delete;
    CSliceStore& operator=(const CSliceStore&) = delete;

    // Frees any store first, then allocates `count` slices of columns x rows values
    // whose contents are undefined: whoever fills the store writes every value (the
    // series loader fills what no file gave with air). Zeroing here would cost a pass
    // over the whole volume on one thread for values that are written again at once.
    // On any failure (no values per slice, a negative count, no memory) the store is
    // left empty and false returned.
    bool AllocateSlices(int count, int columns, int rows);
    // Frees the owned slices and the table; the store is empty afterwards.
    void FreeSlices();

    qint16** Slices = nullptr;
    int SliceCount = 0;
};

}  // namespace lumivol
