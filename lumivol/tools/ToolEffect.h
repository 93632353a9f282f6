#pragma once
// What a mouse tool hands the window: the events it takes and the effect it answers.

#include "lumivol/tools/ToolChoice.h"
#include "lumivol/view/ViewTypes.h"

#include <QPoint>
#include <QSize>

#include <optional>

namespace lumivol {

// One press, move or release. The point is in the view's own pixels (the rendered
// view's drags take any fixed frame, as only the movement counts); `view` is the size
// of the view the drag runs in; `modifier` is the rotation's modifier key.
struct ToolEvent {
    QPoint point;
    QSize view;
    bool modifier = false;
};

// One bit per view type.
inline constexpr unsigned ViewBit(int viewType)
{
    return viewType >= 0 ? 1u << viewType : 0u;
}
inline constexpr unsigned kProjectionViews = ViewBit(kViewCC) | ViewBit(kViewAP) | ViewBit(kViewLL);

struct ToolEffect {
    unsigned repaint = 0;             // the views to repaint (ViewBit)
    bool showSlice = false;           // the current slice changed: show it with its title
    bool rewindow = false;            // the view's window changed: window its picture again
    bool recombine = false;           // a combined projection's window changed in the settings
    bool restartProjections = false;  // the projections no longer match the volume or the slabs
    bool rezoomRendered = false;      // the rendered view's zoom changed: zoom its picture again
    bool renderDrag = false;          // render the rotation's angles now (when the engine is idle)
    bool commitAngles = false;        // the engine's view angles become the rotation's
    std::optional<DragCursor> cursor; // Arrow: the window's own cursor again

    ToolEffect& operator|=(const ToolEffect& other);
    bool operator==(const ToolEffect& other) const;
    bool operator!=(const ToolEffect& other) const { return !(*this == other); }
};

// The drag of one tool, from its button-down (each tool's own Press) to its button-up.
class MouseTool {
public:
    virtual ~MouseTool() = default;
    virtual ToolEffect Move(const ToolEvent& event) = 0;
    virtual ToolEffect Release(const ToolEvent& event) = 0;
};

// A point kept inside the view shrunk by 3 pixels on every side: the drag tools never
// reach the frame the view is drawn with.
QPoint KeepInView(const ToolEvent& event);

}  // namespace lumivol
