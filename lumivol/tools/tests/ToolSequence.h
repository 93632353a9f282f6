#pragma once
// Runs the moves and the release of a drag, as a table lists them, against a tool.

#include "lumivol/tools/ToolEffect.h"

#include <vector>

namespace lumivol {

struct Step {
    enum Kind { Move, Release } kind = Move;
    QPoint point;
    bool modifier = false;
};

inline Step MoveTo(int x, int y, bool modifier = false)
{
    return {Step::Move, {x, y}, modifier};
}
inline Step ReleaseAt(int x, int y)
{
    return {Step::Release, {x, y}, false};
}

// The effects of the steps one after the other, all of them together in `merged`.
struct StepEffects {
    std::vector<ToolEffect> each;
    ToolEffect merged;
    const ToolEffect& last() const { return each.back(); }
};

inline StepEffects RunSteps(MouseTool& tool, const std::vector<Step>& steps, QSize view)
{
    StepEffects effects;
    for (const Step& step : steps) {
        const ToolEvent event{step.point, view, step.modifier};
        effects.each.push_back(step.kind == Step::Move ? tool.Move(event) : tool.Release(event));
        effects.merged |= effects.each.back();
    }
    return effects;
}

inline ToolEvent At(int x, int y, QSize view)
{
    return {{x, y}, view, false};
}

}  // namespace lumivol
