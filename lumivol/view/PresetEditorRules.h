#pragma once
// The preset editor's rules without the window: how a typed CT number is read, how a
// range's low and high stay apart when the typing of one of them is done or one is
// dragged, the
// transparency's bounds, the preview's picture rectangle and the preview step of a
// slider code, and the range marks of the Identify mode.

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace lumivol {

// Typed CT numbers keep 100 apart; dragged ones 50.
constexpr int kTypedGap = 100;
constexpr int kDraggedGap = 50;

// A typed CT number, a whole number as every typed number is read
// (platform/TypedNumber.h), clamped to [minimum, maximum]: 40000 is above a maximum of
// 3000, not a wrapped -25536. None for a text that is no whole number ("", "-",
// "12ab", "12.5"): the field refuses it.
std::optional<int> ReadCtText(const QString& text, int minimum, int maximum);

struct CtRange {
    int low = 0;
    int high = 0;
    bool operator==(const CtRange& o) const { return low == o.low && high == o.high; }
};

// A typed low or high: the other end moves to keep kTypedGap.
CtRange AfterLowTyped(CtRange range, int low);
CtRange AfterHighTyped(CtRange range, int high);
// The range once the typing in its low (or high) field is done: the text read as
// ReadCtText does within [minimum, maximum], the other end moved to keep kTypedGap;
// none when the text is no whole number.
std::optional<CtRange> AfterTypingDone(CtRange range, bool high, const QString& text, int minimum, int maximum);
// A dragged low or high: it stops kDraggedGap short of the other end.
CtRange AfterLowDragged(CtRange range, int low);
CtRange AfterHighDragged(CtRange range, int high);

// Transparencies are percentages: a stored one above 100 would make the next load
// drop the whole slot to its defaults, one below 0 an opacity above 1.
constexpr double kLeastTransparency = 0.0;
constexpr double kMostTransparency = 100.0;

// The preview's picture rectangle in a control of `client` pixels: a square of the
// shorter side, shortened to a multiple of 4.
QSize PreviewPictureSize(const QSize& client);

// The preview step of a slider's code: 4 while the thumb is dragged, 2 at the end of
// a change; 0 for the codes that render nothing.
int PreviewStepForSliderCode(int code);

// The Identify mode's marks: the ranges in use in the editor, in their colours.
struct RangeMarks {
    struct Mark {
        bool use = false;
        int low = 0, high = 0;
    };
    std::array<Mark, 4> ranges{};  // ranges 1 to 4
    // The mark of value v as blue, green, red bytes: the first range in use that holds
    // v, in red, green, yellow or blue; false when none does.
    bool MarkOf(int v, uint8_t bgr[3]) const;
};

// Window-levelled grey pixels with the marks over them (3 or 4 bytes a pixel; the
// fourth byte is not written).
void PaintRangeMarks(const int16_t* values, size_t count, const RangeMarks& marks, uint8_t* target,
                     int bytesPerPixel);

}  // namespace lumivol
