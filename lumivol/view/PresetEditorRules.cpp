/*
 * Pure functions for the preset editor that take a range, a text or a pixel row and hand back the
 * adjusted value. Typed text passes through ReadCtText and then through one of the two typed
 * rules, while drags go straight to their own rules. The two differ in which end gives way: typing
 * pushes the other end, dragging stops the end that moves.
 */
#include "lumivol/view/PresetEditorRules.h"

#include "platform/TypedNumber.h"

#include <algorithm>

namespace lumivol {

std::optional<int> ReadCtText(const QString& text, int minimum, int maximum)
{
    const std::optional<long long> value = platform::readTypedInteger(text);
    if (!value)
        return std::nullopt;
    // Clamped as long long, before the narrowing to int, so that a huge number ends at a bound
    // instead of wrapping.
    return int(std::clamp<long long>(*value, minimum, maximum));
}

CtRange AfterLowTyped(CtRange range, int low)
{
    range.low = low;
    // With {0, 300} a typed low of 250 gives {250, 350}.
    if (range.high < range.low + kTypedGap)
        range.high = range.low + kTypedGap;
    return range;
}

CtRange AfterHighTyped(CtRange range, int high)
{
    range.high = high;
    if (range.high - kTypedGap < range.low)
        range.low = range.high - kTypedGap;
    return range;
}

std::optional<CtRange> AfterTypingDone(CtRange range, bool high, const QString& text, int minimum, int maximum)
{
    const std::optional<int> value = ReadCtText(text, minimum, maximum);
    if (!value)
        return std::nullopt;
    return high ? AfterHighTyped(range, *value) : AfterLowTyped(range, *value);
}

CtRange AfterLowDragged(CtRange range, int low)
{
    range.low = low;
    // With {0, 300} a low dragged to 280 goes back to 250; high stays.
    if (range.high < range.low + kDraggedGap)
        range.low = range.high - kDraggedGap;
    return range;
}

CtRange AfterHighDragged(CtRange range, int high)
{
    range.high = high;
    if (range.high < range.low + kDraggedGap)
        range.high = range.low + kDraggedGap;
    return range;
}

QSize PreviewPictureSize(const QSize& client)
{
    // A client of 203 x 300 gives 203 / 4 * 4 = 200; a shorter side below 4 gives an empty size.
    const int side = std::max(0, std::min(client.width(), client.height())) / 4 * 4;
    return {side, side};
}

int PreviewStepForSliderCode(int code)
{
    constexpr int kThumbTrack = 5, kEndTrack = 8;
    return code == kThumbTrack ? 4 : code == kEndTrack ? 2 : 0;
}

bool RangeMarks::MarkOf(int v, uint8_t bgr[3]) const
{
    static constexpr uint8_t kColours[4][3] = {{0, 0, 255}, {0, 255, 0}, {0, 255, 255}, {255, 0, 0}};
    // Where ranges overlap, the lowest index wins.
    for (size_t k = 0; k < ranges.size(); ++k) {
        const Mark& mark = ranges[k];
        if (mark.use && mark.low <= v && v <= mark.high) {
            std::copy(kColours[k], kColours[k] + 3, bgr);
            return true;
        }
    }
    return false;
}

void PaintRangeMarks(const int16_t* values, size_t count, const RangeMarks& marks, uint8_t* target,
                     int bytesPerPixel)
{
    // A value in no range leaves its pixel's bytes as they were, so the grey picture must already
    // be in the target.
    for (size_t i = 0; i < count; ++i, target += bytesPerPixel)
        marks.MarkOf(values[i], target);
}

}  // namespace lumivol
