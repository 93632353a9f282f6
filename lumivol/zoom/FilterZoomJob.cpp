#include "lumivol/zoom/FilterZoomJob.h"

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/zoom/ZoomImage.h"
#include "lumivol/zoom/ZoomKernels.h"

#include <cstring>
#include <vector>

namespace lumivol {

namespace {

size_t PixelCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

void ExtractChannel(uint8_t* plane, const uint8_t* picture, size_t pixels, int bytesPerPixel, int channel)
{
    const uint8_t* p = picture + channel;
    for (size_t i = 0; i < pixels; ++i, p += bytesPerPixel)
        plane[i] = *p;
}

void StoreChannel(uint8_t* picture, const uint8_t* plane, size_t pixels, int bytesPerPixel, int channel)
{
    uint8_t* p = picture + channel;
    for (size_t i = 0; i < pixels; ++i, p += bytesPerPixel)
        *p = plane[i];
}

void StoreGrey(uint8_t* picture, const uint8_t* plane, size_t pixels, int bytesPerPixel)
{
    uint8_t* p = picture;
    for (size_t i = 0; i < pixels; ++i, p += bytesPerPixel)
        p[0] = p[1] = p[2] = plane[i];
}

}  // namespace

bool CFilterZoomJob::Valid() const
{
    return Source && Target && SourceWidth > 0 && SourceHeight > 0 && TargetWidth > 0 && TargetHeight > 0 &&
           (BytesPerPixel == 3 || BytesPerPixel == 4);
}

ZoomResult CFilterZoomJob::Run(const std::atomic<bool>& cancel) const
{
    if (!Valid())
        return ZoomResult::Failed;
    if (cancel)
        return ZoomResult::Cancelled;
    if (!UseLibraryResize)
        return OwnZoom(cancel);
    if (!LibraryZoom())
        return ZoomResult::Failed;
    return cancel ? ZoomResult::Cancelled : ZoomResult::Written;
}

bool CFilterZoomJob::LibraryZoom() const
{
    // The library takes no const pixels; it only reads the source.
    const ImgHeader source =
        ImageLibrary::Describe(const_cast<uint8_t*>(Source), SourceWidth, SourceHeight, BytesPerPixel);
    ImgHeader target = ImageLibrary::Describe(Target, TargetWidth, TargetHeight, BytesPerPixel);
    return ImageLibrary::Resize(&source, &target, TargetWidth, SourceWidth, TargetHeight, SourceHeight,
                                kImgInterpolateCubic) == kImgOk;
}

ZoomResult CFilterZoomJob::OwnZoom(const std::atomic<bool>& cancel) const
{
    const size_t sourcePixels = PixelCount(SourceWidth, SourceHeight);
    const size_t targetPixels = PixelCount(TargetWidth, TargetHeight);
    std::memset(Target, 0, targetPixels * BytesPerPixel);
    std::vector<uint8_t> sourcePlane(sourcePixels);
    std::vector<uint8_t> targetPlane(targetPixels);
    const GreyPlane from{sourcePlane.data(), SourceWidth, SourceHeight};
    const GreyPlane to{targetPlane.data(), TargetWidth, TargetHeight};
    const ZoomKernel kernel = Smooth ? HermiteKernel : BSplineKernel;
    const double support = Smooth ? kHermiteSupport : kBSplineSupport;
    // A grey slice has one value in all three bytes: one pass fills them.
    const bool onePass = Grey && !Smooth;
    for (int channel = 0; channel < (onePass ? 1 : 3); ++channel) {
        ExtractChannel(sourcePlane.data(), Source, sourcePixels, BytesPerPixel, channel);
        if (!ZoomImage(to, from, kernel, support, cancel))
            return ZoomResult::Cancelled;
        if (onePass)
            StoreGrey(Target, targetPlane.data(), targetPixels, BytesPerPixel);
        else
            StoreChannel(Target, targetPlane.data(), targetPixels, BytesPerPixel, channel);
    }
    return ZoomResult::Written;
}

}  // namespace lumivol
