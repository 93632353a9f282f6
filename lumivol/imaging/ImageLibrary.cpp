/*
 * Keeps the two library functions as process-wide pointers and forwards calls to them, answering
 * with an error code while none is bound. A small owner class loads the two modules, binds the
 * functions and undoes both in reverse order.
 */
#include "lumivol/imaging/ImageLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace lumivol {

namespace {

// Each pointer is atomic by itself, but the pair is not switched as one.
std::atomic<ImgFixedFilterFunction> g_fixedFilter{nullptr};
std::atomic<ImgResizeFunction> g_resize{nullptr};

}  // namespace

bool ImageLibrary::Bind(const SharedModule& iplModule)
{
    auto fixedFilter = reinterpret_cast<ImgFixedFilterFunction>(iplModule.symbol(IMG_FIXED_FILTER_SYMBOL));
    auto resize = reinterpret_cast<ImgResizeFunction>(iplModule.symbol(IMG_RESIZE_SYMBOL));
    if (!fixedFilter || !resize) {
        // All or nothing: a failed bind also drops functions bound earlier.
        Unbind();
        return false;
    }
    g_fixedFilter = fixedFilter;
    g_resize = resize;
    return true;
}

void ImageLibrary::Unbind()
{
    g_fixedFilter = nullptr;
    g_resize = nullptr;
}

bool ImageLibrary::IsBound()
{
    return g_fixedFilter.load() && g_resize.load();
}

int ImageLibrary::FixedFilter(const ImgHeader* source, ImgHeader* destination, int filter)
{
    // One load serves both the test and the call, so an Unbind() in between cannot turn the call
    // into one through null. The module itself must stay loaded until the call returns.
    const ImgFixedFilterFunction function = g_fixedFilter;
    return function ? function(source, destination, filter) : kImgUnsupported;
}

int ImageLibrary::Resize(const ImgHeader* source, ImgHeader* destination, int xDst, int xSrc, int yDst, int ySrc,
                         int interpolation)
{
    const ImgResizeFunction function = g_resize;
    return function ? function(source, destination, xDst, xSrc, yDst, ySrc, interpolation) : kImgUnsupported;
}

ImgHeader ImageLibrary::Describe(unsigned char* pixels, int width, int height, int channels)
{
    ImgHeader header{};
    const char* model = channels == 1 ? "GRAY" : channels == 3 ? "RGB" : "RGBA";
    // "GRAY" and "RGBA" fill the four bytes without a terminator; "RGB" leaves the zero set above.
    std::memcpy(header.colourModel, model, std::min<size_t>(4, std::strlen(model)));
    std::memcpy(header.channelSequence, header.colourModel, 4);
    header.channels = channels;
    header.depth = kImgDepth8u;
    header.interleaved = 1;
    header.rowAlignment = 4;
    header.width = width;
    header.height = height;
    // Rows are unpadded: 5 pixels of 3 channels step 15 bytes. The step times the height must fit
    // an int.
    header.rowStep = width * channels;
    header.imageSize = header.rowStep * height;
    header.pixels = pixels;
    return header;
}

ImageLibraryModules::~ImageLibraryModules()
{
    // Unbinds before the code is unmapped, and only if this object holds the module, so an unused
    // instance leaves another's binding alone.
    if (m_ipl.isLoaded())
        ImageLibrary::Unbind();
    m_ipl.free();
    m_iplpx.free();
}

bool ImageLibraryModules::Load(const QString& folder)
{
    // "ipl.dll" needs "iplpx.dll" by name: the one already loaded satisfies it.
    if (!m_iplpx.load(folder + "/iplpx.dll")) {
        m_error = m_iplpx.error();
        return false;
    }
    if (!m_ipl.load(folder + "/ipl.dll") || !ImageLibrary::Bind(m_ipl)) {
        // If the module is loaded, it was the binding that failed, and the loader has no text for
        // that.
        m_error = m_ipl.isLoaded() ? QStringLiteral("the image library lacks its functions") : m_ipl.error();
        m_ipl.free();
        m_iplpx.free();
        return false;
    }
    return true;
}

}  // namespace lumivol
