// "ipl.dll": checks the callers' image headers and hands the pixels to the kernels of
// "iplpx.dll". Nothing here reads or writes a pixel outside the buffers the headers
// describe.

#include "lumivol/imaging/ImageLibraryApi.h"
#include "lumivol/imaging/kernels/ImageKernels.h"

#include <functional>

// C linkage gives the entry points unmangled names, and default visibility keeps them exported
// even in a build that hides symbols.
#define IMG_EXPORT extern "C" __attribute__((visibility("default")))

namespace lumivol {
namespace {

// Widened before multiplying, since a width of 1,000,000,000 with 4 channels would overflow an
// int.
long long rowBytes(const ImgHeader& image)
{
    return static_cast<long long>(image.width) * image.channels;
}

// Bytes from the first pixel to the end of the last row's pixels.
long long extent(const ImgHeader& image)
{
    // Needs a height of at least 1. An 8x8 one-channel image with a step of 8 gives 8 * 7 + 8 =
    // 64.
    return static_cast<long long>(image.rowStep) * (image.height - 1) + rowBytes(image);
}

int checkHeader(const ImgHeader* image)
{
    if (!image || !image->pixels || image->width <= 0 || image->height <= 0)
        return kImgBadArgument;
    if (image->depth != kImgDepth8u || !image->interleaved || image->bottomLeftOrigin)
        return kImgUnsupported;
    if (image->channels != 1 && image->channels != 3 && image->channels != 4)
        return kImgUnsupported;
    if (image->regionOfInterest || image->mask || image->tiling)
        return kImgUnsupported;
    // Row bytes are at least 1 by now, so this also refuses zero and negative steps.
    if (image->rowStep < rowBytes(*image))
        return kImgBadArgument;
    // A zero imageSize counts as "not stated" and skips this check; a negative one fails it.
    if (image->imageSize != 0 && image->imageSize < extent(*image))
        return kImgBadArgument;
    return kImgOk;
}

bool overlap(const ImgHeader& a, const ImgHeader& b)
{
    // std::less orders pointers into unrelated buffers, which the built-in < does not promise. The
    // ranges are half-open, so adjoining buffers pass, but row padding counts: two views side by
    // side in one picture are reported as overlapping.
    std::less<const unsigned char*> before;
    return before(a.pixels, b.pixels + extent(b)) && before(b.pixels, a.pixels + extent(a));
}

int checkPair(const ImgHeader* source, const ImgHeader* destination)
{
    if (int result = checkHeader(source))
        return result;
    if (int result = checkHeader(destination))
        return result;
    if (source->channels != destination->channels)
        return kImgBadArgument;
    return overlap(*source, *destination) ? kImgSameBuffer : kImgOk;
}

ImgPlane planeOf(const ImgHeader& image)
{
    return ImgPlane{image.pixels, image.width, image.height, image.rowStep};
}

}  // namespace
}  // namespace lumivol

IMG_EXPORT int iplFixedFilter(const ImgHeader* source, ImgHeader* destination, int filter)
{
    if (int result = lumivol::checkPair(source, destination))
        return result;
    // The kernel takes a single width and height for both buffers.
    if (source->width != destination->width || source->height != destination->height)
        return kImgBadArgument;
    if (filter != kImgFilterGaussian3x3 || source->channels != 1)
        return kImgUnsupported;
    return iplpxGaussian3x3(source->pixels, source->rowStep, destination->pixels, destination->rowStep,
                            source->width, source->height);
}

IMG_EXPORT int iplResize(const ImgHeader* source, ImgHeader* destination, int xDst, int xSrc, int yDst, int ySrc,
                         int interpolation)
{
    if (int result = lumivol::checkPair(source, destination))
        return result;
    // The kernel divides by xDst and yDst to get its source steps.
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        return kImgBadArgument;
    if (interpolation != kImgInterpolateCubic)
        return kImgUnsupported;
    const ImgPlane from = lumivol::planeOf(*source);
    const ImgPlane to = lumivol::planeOf(*destination);
    return iplpxResizeCubic(&from, &to, source->channels, xDst, xSrc, yDst, ySrc);
}
