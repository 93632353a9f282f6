#pragma once
// The six 16-bit projection copies the combined pictures are made of: for each view
// ("CC", "AP", "LL") its radiograph (mean) projection and its maximum projection,
// each of the projection picture's pixel count. Allocated on first use, then kept
// until Free (when the dataset closes); the combining workers read them, so they must
// have ended before the copies change or are freed.

#include "lumivol/settings/CombinedWindowSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivol {

enum class CopyKind { Radiograph, Maximum };

class CombinedCopies {
public:
    // Copies a view's projection of `count` values into its copy of that kind. A count
    // other than the copies' own frees every copy first (a new dataset).
    void Store(CopyKind kind, CombinedView view, const int16_t* projection, size_t count);
    // Null until that copy was stored.
    const int16_t* Copy(CopyKind kind, CombinedView view) const;
    // Whether all six copies hold projections (the combined controls can be used).
    bool Complete() const;
    size_t PixelCount() const { return m_count; }
    void Free();

private:
    std::vector<int16_t>& Slot(CopyKind kind, CombinedView view);
    const std::vector<int16_t>& Slot(CopyKind kind, CombinedView view) const;

    std::vector<int16_t> m_copies[2][3];
    size_t m_count = 0;
};

}  // namespace lumivol
