#pragma once
// The main window's mouse tools, each bound to the part of the view state it changes,
// and the drag in progress: the tool a button-down chose and the view it began in.

#include "lumivol/tools/BoxEdgeTool.h"
#include "lumivol/tools/DistanceTool.h"
#include "lumivol/tools/FreehandTool.h"
#include "lumivol/tools/PagingTool.h"
#include "lumivol/tools/PanDragTool.h"
#include "lumivol/tools/RegionTool.h"
#include "lumivol/tools/RemovalTool.h"
#include "lumivol/tools/RotationTool.h"
#include "lumivol/tools/SlabTool.h"
#include "lumivol/tools/WindowLevelTool.h"
#include "lumivol/tools/ZoomDragTool.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

enum class MouseAction { Press, Move, Release };

struct MouseTools {
    explicit MouseTools(ViewState& view)
        : paging(view.geometry)
        , windowLevel(view.windows)
        , slabs(view.marks.Slabs)
        , boxEdge(view.marks.Boxes, view.geometry)
        , freehand(view.marks.FreehandOutline, view.marks.Boxes, view.geometry)
        , zoom(view.rendered)
        , pan(view.rendered, view.geometry)
    {
    }
    MouseTools(const MouseTools&) = delete;
    MouseTools& operator=(const MouseTools&) = delete;

    PagingTool paging;
    WindowLevelTool windowLevel;
    RegionTool region;
    DistanceTool distance;
    SlabTool slabs;
    BoxEdgeTool boxEdge;
    FreehandTool freehand;
    ZoomDragTool zoom;
    PanDragTool pan;
    RotationTool rotation;
    RemovalTool removal;

    // The drag in progress: its tool (none between drags) and its view.
    MouseTool* active = nullptr;
    int dragView = -1;
};

}  // namespace lumivol
