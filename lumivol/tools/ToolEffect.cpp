/*
 * Merges and compares the effects tools answer with, and keeps event points off the view's border.
 * A new field of ToolEffect has to be added to both operators, or it is lost in merging and
 * ignored in comparison.
 */
#include "lumivol/tools/ToolEffect.h"

#include "lumivol/tools/VoxelScale.h"

#include <QRect>

namespace lumivol {

ToolEffect& ToolEffect::operator|=(const ToolEffect& other)
{
    repaint |= other.repaint;
    showSlice |= other.showSlice;
    rewindow |= other.rewindow;
    recombine |= other.recombine;
    restartProjections |= other.restartProjections;
    rezoomRendered |= other.rezoomRendered;
    renderDrag |= other.renderDrag;
    commitAngles |= other.commitAngles;
    // This tests whether a cursor is present, not its value, so Arrow also replaces an earlier
    // cursor.
    if (other.cursor)
        cursor = other.cursor;
    return *this;
}

bool ToolEffect::operator==(const ToolEffect& o) const
{
    return repaint == o.repaint && showSlice == o.showSlice && rewindow == o.rewindow && recombine == o.recombine &&
           restartProjections == o.restartProjections && rezoomRendered == o.rezoomRendered &&
           renderDrag == o.renderDrag && commitAngles == o.commitAngles && cursor == o.cursor;
}

QPoint KeepInView(const ToolEvent& event)
{
    return ClampToView(event.point, QRect(QPoint(0, 0), event.view));
}

}  // namespace lumivol
