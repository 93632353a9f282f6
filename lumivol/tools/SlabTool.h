#pragma once
// The slab lines of the projection views: a handle moves both pairs of lines of its
// view, a line moves alone and keeps 3 pixels from its partner. Whether the
// projections follow depends on "AutoSlabs": 2 on every movement, 1 once at the
// button-up, 0 never. While projections are being computed a slab tool only shows the
// wait cursor, which stays until they are done.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/SlabLines.h"

namespace lumivol {

class SlabTool : public MouseTool {
public:
    explicit SlabTool(SlabLines& lines) : m_lines(lines) {}

    // A handle within reach starts a handle drag, else a line within reach a line
    // drag; `picture` is the projection view's picture size, which a handle drag keeps
    // the lines inside.
    ToolEffect Press(const ToolEvent& event, int viewType, int autoSlabs, QSize picture);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

    // A press while projections are being computed: the wait cursor until they are.
    ToolEffect WaitForProjections();
    // The projections are done: whether the wait cursor shown for them may go.
    bool ProjectionsDone();
    bool Dragging() const { return m_handle || m_line != kNoSlabLine; }

private:
    SlabLines& m_lines;
    int m_line = kNoSlabLine;
    bool m_handle = false;
    int m_view = kViewCC;
    int m_autoSlabs = 0;
    QPoint m_start;
    QSize m_picture;
    SlabLines m_startLines;
    bool m_waiting = false;
};

}  // namespace lumivol
