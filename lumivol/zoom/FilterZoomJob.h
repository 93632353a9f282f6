#pragma once
// One zoom of a picture in the display format (3 or 4 bytes a pixel: blue, green, red
// and a fourth byte) into a target of another size.
//
// With UseLibraryResize the image library's cubic resize scales every channel in one
// call. Otherwise the zoom's own rescale (ZoomImage.h) scales one channel at a time:
// with the Hermite kernel when Smooth (a rendered picture), else with the B-spline
// kernel (the slice picture). A Grey slice picture is scaled once, from its first
// byte, into the three colour bytes; every other picture has its three colour bytes
// scaled one by one. The own rescale clears the target first, so a fourth byte stays 0.

#include <atomic>
#include <cstdint>

namespace lumivol {

enum class ZoomResult {
    Written,    // the whole target holds the zoomed picture
    Cancelled,  // the cancel signal came first: the target is incomplete
    Failed,     // no target or source, a size below 1, or the library refused
};

struct CFilterZoomJob {
    const uint8_t* Source = nullptr;  // rows of SourceWidth pixels, no padding
    uint8_t* Target = nullptr;        // rows of TargetWidth pixels, no padding
    int SourceWidth = 0, SourceHeight = 0;
    int TargetWidth = 0, TargetHeight = 0;
    int BytesPerPixel = 0;  // 3 or 4
    bool Smooth = false;
    bool Grey = false;
    bool UseLibraryResize = true;

    // Reads Source and writes Target; `cancel` is polled after every pixel of the own
    // rescale and around the library's call.
    ZoomResult Run(const std::atomic<bool>& cancel) const;

private:
    bool Valid() const;
    bool LibraryZoom() const;
    ZoomResult OwnZoom(const std::atomic<bool>& cancel) const;
};

}  // namespace lumivol
