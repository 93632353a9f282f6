#pragma once
// Which drag a left button-down on a view starts, and the cursor of each drag. The
// checks run in a fixed order: the removal tool, the slab handles and lines, the
// volume-edit box edges, then the freehand outline, the rendered view's own mouse and
// the tool buttons.

#include <QPoint>

namespace lumivol {

enum class LeftDrag {
    None,
    RemoveObject,   // the click removes an object; no drag follows
    SlabHandle,
    SlabLine,
    BoxEdge,
    Freehand,
    RenderedView,   // rotation, zoom or pan of the rendering
    Paging,
    WindowLevel,
    Region,
    Distance,
    WaitForProjections,  // a slab tool while projections are still being computed
};

enum class DragCursor { Arrow, Wait, SizeAll, SizeWE, SizeNS };

struct ButtonDownState {
    bool datasetLoaded = false;
    int viewType = -1;          // -1 none, 0 slice, 1 "CC", 2 rendered, 3 "AP", 4 "LL"
    bool identifyRemoving = false;  // "Identify" on, its editor open, "Remove Object" checked
    bool slabsOn = false;
    bool projectionsRunning = false;
    bool onSlabHandle = false;  // SlabHandleHitTest
    int slabLine = 0;           // SlabLineHitTest
    bool freehandChecked = false;
    int boxEdge = -1;           // BoxHitTest
    int toolIndex = -1;         // 0 paging, 1 W/L, 2 ROI, 3 distance
};

LeftDrag ChooseLeftDrag(const ButtonDownState& state);

// The cursor a drag shows: size-all on a handle; for a line or an edge the resize
// cursor across it (a vertical line moves left and right).
DragCursor SlabLineCursor(int code, int viewType);
DragCursor BoxEdgeCursor(int edge);

}  // namespace lumivol
