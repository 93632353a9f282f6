/*
 * Run checks the job, then takes one of two routes: a single library call or the channel by
 * channel rescale in OwnZoom. Both write straight into Target, so after any result but Written its
 * pixels can't be relied on.
 */
#include "lumivol/zoom/FilterZoomJob.h"

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/zoom/ZoomImage.h"
#include "lumivol/zoom/ZoomKernels.h"

#include <cstring>

namespace lumivol {

namespace {

size_t PixelCount(int width, int height)
{
    // Widening before the multiplication keeps a large picture from overflowing int.
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// Byte 0 of every pixel into bytes 1 and 2.
void SpreadGrey(uint8_t* picture, size_t pixels, int bytesPerPixel)
{
    uint8_t* p = picture;
    for (size_t i = 0; i < pixels; ++i, p += bytesPerPixel)
        p[1] = p[2] = p[0];
}

}  // namespace

bool CFilterZoomJob::Valid() const
{
    return Source && Target && SourceWidth > 0 && SourceHeight > 0 && TargetWidth > 0 && TargetHeight > 0 &&
           (BytesPerPixel == 3 || BytesPerPixel == 4);
}

ZoomResult CFilterZoomJob::Run(const std::atomic<bool>& cancel) const
{
    // Validity comes first, so an unusable job reports Failed even when it was also cancelled.
    if (!Valid())
        return ZoomResult::Failed;
    if (cancel)
        return ZoomResult::Cancelled;
    if (!UseLibraryResize)
        return OwnZoom(cancel);
    if (!LibraryZoom())
        return ZoomResult::Failed;
    // A cancel raised during the library call is noticed only here, after the resize has finished.
    return cancel ? ZoomResult::Cancelled : ZoomResult::Written;
}

bool CFilterZoomJob::LibraryZoom() const
{
    // The library takes no const pixels; it only reads the source.
    const ImgHeader source =
        ImageLibrary::Describe(const_cast<uint8_t*>(Source), SourceWidth, SourceHeight, BytesPerPixel);
    ImgHeader target = ImageLibrary::Describe(Target, TargetWidth, TargetHeight, BytesPerPixel);
    // Sizes go in as target then source, for the width and then the height.
    return ImageLibrary::Resize(&source, &target, TargetWidth, SourceWidth, TargetHeight, SourceHeight,
                                kImgInterpolateCubic) == kImgOk;
}

ZoomResult CFilterZoomJob::OwnZoom(const std::atomic<bool>& cancel) const
{
    const size_t targetPixels = PixelCount(TargetWidth, TargetHeight);
    std::memset(Target, 0, targetPixels * BytesPerPixel);
    // Kernel and support are chosen by the same flag and must stay a matching pair.
    const ZoomKernel kernel = Smooth ? HermiteKernel : BSplineKernel;
    const double support = Smooth ? kHermiteSupport : kBSplineSupport;
    // A grey slice has one value in all three bytes: one pass fills them.
    const bool onePass = Grey && !Smooth;
    // Each plane starts at its channel's byte and steps BytesPerPixel to reach the same channel of
    // the next pixel.
    for (int channel = 0; channel < (onePass ? 1 : 3); ++channel) {
        // A plane holds writable pixels; the rescale only reads the source.
        const GreyPlane from{const_cast<uint8_t*>(Source) + channel, SourceWidth, SourceHeight, BytesPerPixel};
        const GreyPlane to{Target + channel, TargetWidth, TargetHeight, BytesPerPixel};
        // A false return is taken as a cancel; remaining channels and the grey spread are skipped.
        if (!ZoomImage(to, from, kernel, support, cancel))
            return ZoomResult::Cancelled;
    }
    if (onePass)
        SpreadGrey(Target, targetPixels, BytesPerPixel);
    return ZoomResult::Written;
}

}  // namespace lumivol
