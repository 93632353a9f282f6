/*
 * Works out which part of a displayed picture an export keeps, and delivers that part row by row.
 * The Plan functions look for black borders at the bottom and right and return a size, for JPEG an
 * offset too; the Row functions then rely on that layout fitting the same source. JPEG sides are
 * rounded up to multiples of 4 and the added pixels are black, while a TIFF stays within the
 * source. Nothing here keeps or frees the pixels.
 */
#include "lumivol/export/ExportPicture.h"

#include <algorithm>
#include <cstring>

namespace lumivol {

namespace {

constexpr int kRenderedCrop = 512;

// Looks at three bytes only, so a fourth byte never makes a pixel count as drawn.
bool BlankPixel(const uint8_t* p)
{
    return (p[0] | p[1] | p[2]) == 0;
}

// A picture seen padded with black to paddedWidth x paddedHeight.
class PictureWalk {
public:
    // The padded size must not be below the picture's own, or the scans from the end would start
    // inside it.
    PictureWalk(const DisplayPictureRef& picture, int paddedWidth, int paddedHeight)
        : m_picture(picture), m_width(paddedWidth), m_height(paddedHeight)
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    bool BlankRow(int y) const
    {
        // Rows from here on are padding with no memory behind them; they must be answered before
        // At is called.
        if (y >= m_picture.height)
            return true;
        for (int x = 0; x < m_picture.width; ++x)
            if (!BlankPixel(At(x, y)))
                return false;
        return true;
    }
    bool BlankColumn(int x) const
    {
        if (x >= m_picture.width)
            return true;
        for (int y = 0; y < m_picture.height; ++y)
            if (!BlankPixel(At(x, y)))
                return false;
        return true;
    }

private:
    const uint8_t* At(int x, int y) const
    {
        // Rows lie close together with no stride padding. The product is formed in size_t so that
        // large pictures don't overflow int.
        return m_picture.pixels + (size_t(y) * size_t(m_picture.width) + size_t(x)) * size_t(m_picture.bytesPerPixel);
    }

    DisplayPictureRef m_picture;
    int m_width;
    int m_height;
};

// FindBlankEdge over the walk's picture.
int BlankEdgeOf(const PictureWalk& walk, int edge)
{
    const bool rows = edge == kEdgeTop || edge == kEdgeBottom;
    const bool fromEnd = edge == kEdgeBottom || edge == kEdgeRight;
    const int size = rows ? walk.Height() : walk.Width();
    int count = 0;
    while (count < size) {
        const int index = fromEnd ? size - 1 - count : count;
        if (!(rows ? walk.BlankRow(index) : walk.BlankColumn(index)))
            break;
        ++count;
    }
    // A wholly black picture thus stays whole, as the planners turn -1 into a cut of 0.
    if (count == size)
        return -1;  // blank over the whole picture: nothing would be left
    // For rows one blank row is held back, then the cut is rounded down to a multiple of 4. Eight
    // blank rows give 7 and so 4, eight blank columns give 8; a remainder of 1 to 3 gives 0.
    const int r = rows ? count - 1 : count;
    return r <= 0 ? -1 : r / 4 * 4;
}

bool Trimmed(int viewType)
{
    return viewType == kExportAxial || viewType == kExportCC || viewType == kExportAP || viewType == kExportLL;
}

// For sizes of 0 and up: 509 becomes 512, and 512 stays.
int RoundUp4(int v)
{
    return (v + 3) / 4 * 4;
}

bool Valid(const DisplayPictureRef& s)
{
    return s.pixels && s.width > 0 && s.height > 0 && (s.bytesPerPixel == 3 || s.bytesPerPixel == 4);
}

}  // namespace

int FindBlankEdge(const uint8_t* picture, int edge, int width, int height, int bytesPerPixel)
{
    // The range check relies on kEdgeTop being the lowest edge value and kEdgeRight the highest.
    if (!picture || width <= 0 || height <= 0 || edge < kEdgeTop || edge > kEdgeRight)
        return -1;
    return BlankEdgeOf(PictureWalk(DisplayPictureRef{picture, width, height, bytesPerPixel}, width, height), edge);
}

JpegLayout PlanJpegPicture(const DisplayPictureRef& source, int viewType, bool fullScreenOpen)
{
    if (!Valid(source))
        return {};
    const int width = RoundUp4(source.width), height = RoundUp4(source.height);
    if (viewType == kExportRendered && !fullScreenOpen) {
        // Each side keeps its central 512 pixels; a side of 512 or less stays whole.
        const int w = std::min(width, kRenderedCrop), h = std::min(height, kRenderedCrop);
        // A 1022 pixel side is first rounded to 1024, then starts at (1024 - 512) / 2 = 256.
        return JpegLayout{(width - w) / 2, (height - h) / 2, w, h};
    }
    if (!Trimmed(viewType))
        return JpegLayout{0, 0, width, height};
    // Padding counts towards the blank border: 509 rows with 7 blank at the bottom are padded to
    // 512 with 10 blank, which cuts 8 and leaves 504. Both sides remain multiples of 4.
    const PictureWalk padded(source, width, height);
    const int rows = std::max(BlankEdgeOf(padded, kEdgeBottom), 0);
    const int columns = std::max(BlankEdgeOf(padded, kEdgeRight), 0);
    return JpegLayout{0, 0, width - columns, height - rows};
}

// Returns a pointer into the source when the row lies wholly inside it, otherwise `scratch`, which
// must hold layout.width pixels and is overwritten by the next padded row. For a source 510 wide
// and a layout of 512, 510 pixels are copied and 2 are set to black.
const uint8_t* JpegPictureRow(const DisplayPictureRef& source, const JpegLayout& layout, int y, uint8_t* scratch)
{
    const size_t bpp = size_t(source.bytesPerPixel);
    const int sourceRow = layout.top + y;
    const int inside = sourceRow < source.height ? std::clamp(source.width - layout.left, 0, layout.width) : 0;
    // A lambda, so that the address is formed only for a row that has pixels in the source.
    auto row = [&] { return source.pixels + (size_t(sourceRow) * size_t(source.width) + size_t(layout.left)) * bpp; };
    if (inside == layout.width)
        return row();
    if (inside > 0)
        std::memcpy(scratch, row(), size_t(inside) * bpp);
    std::memset(scratch + size_t(inside) * bpp, 0, size_t(layout.width - inside) * bpp);
    return scratch;
}

// No rounding up here: a width of 510 with 10 blank columns loses 8 and becomes 502.
TiffLayout PlanTiffPicture(const DisplayPictureRef& source, int viewType)
{
    if (!Valid(source))
        return {};
    if (!Trimmed(viewType))
        return TiffLayout{source.width, source.height};
    const PictureWalk walk(source, source.width, source.height);
    const int rows = std::max(BlankEdgeOf(walk, kEdgeBottom), 0);
    const int columns = std::max(BlankEdgeOf(walk, kEdgeRight), 0);
    return TiffLayout{source.width - columns, source.height - rows};
}

// `y` must lie within the source and `width` must not exceed its width, as nothing is padded. The
// row start steps by the full source width, so trimmed columns are skipped.
void TiffPictureRow(const DisplayPictureRef& source, int width, int y, uint16_t* grey)
{
    const size_t bpp = size_t(source.bytesPerPixel);
    const uint8_t* in = source.pixels + size_t(y) * size_t(source.width) * bpp;
    // trunc(v x 255 / 3) is exactly 85 v, as 255 = 3 x 85.
    if (bpp == 4) {
        // Whole 4-byte pixels, which the compiler turns into vector code.
        for (int x = 0; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, in + size_t(x) * 4, 4);
            // The largest value is 85 x 765 = 65025, which fits 16 bits. The sum treats the three
            // colours alike, so their order doesn't matter.
            grey[x] = uint16_t(85 * ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)));
        }
        return;
    }
    for (int x = 0; x < width; ++x, in += bpp)
        grey[x] = uint16_t(85 * (in[0] + in[1] + in[2]));
}

}  // namespace lumivol
