#pragma once
// What a finished zoom worker reports to its owner, and the kinds of zoom an owner
// keeps apart.

#include "lumivol/zoom/FilterZoomJob.h"

#include <cstdint>

namespace lumivol {

// The zooms of the windows: the slice picture's scaling for painting, the rendered
// picture's after each rendering, and the preset editor's preview.
enum class ZoomKind { Painting = 0, Rendering = 1, Preview = 2 };
constexpr int kZoomKindCount = 3;

// The codes the owner knows a zoom's end by: the data code says which picture is ready
// (104 the painting's, 105 the rendered one), and an owner that asked to be notified
// also gets a command (104, or 107 after a Smooth zoom).
constexpr int kZoomDataPainting = 104;
constexpr int kZoomDataRendered = 105;
constexpr int kZoomCommandPainting = 104;
constexpr int kZoomCommandSmooth = 107;

struct ZoomCompletion {
    ZoomKind kind = ZoomKind::Painting;
    uint64_t ticket = 0;  // which start of that kind the worker belongs to
    ZoomResult result = ZoomResult::Failed;
    int dataCode = 0;
    int command = 0;  // 0 when the owner did not ask to be notified
};

// The completion of a job of `kind`: its data code and, with `notify`, its command.
ZoomCompletion MakeZoomCompletion(ZoomKind kind, uint64_t ticket, bool smooth, bool notify, ZoomResult result);

}  // namespace lumivol
