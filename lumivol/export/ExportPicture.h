#pragma once
// The pictures the exports write, made from a view's picture in the display format
// (rows top first, 3 or 4 bytes a pixel: blue, green, red and an unused byte).

#include <cstdint>

namespace lumivol {

// The view a picture comes from: 0 the axial slice, 1 "CC", 2 the rendered view,
// 3 "AP", 4 "LL".
enum ExportViewType { kExportAxial = 0, kExportCC = 1, kExportRendered = 2, kExportAP = 3, kExportLL = 4 };

struct DisplayPictureRef {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 3;
};

// Edges for FindBlankEdge.
enum BlankEdge { kEdgeTop = 1, kEdgeBottom = 2, kEdgeLeft = 3, kEdgeRight = 4 };

// The rows (edges 1, 2) or columns (3, 4) to cut at one edge of the picture: a pixel is
// blank when its first three bytes are 0, a row or column when all its pixels are.
// With n blank rows or columns at the edge the result is n - 1 for rows and n for
// columns, rounded down to a multiple of 4, or -1 when that is 0 or less. A picture
// blank over its whole height (or width) gives -1: there is no edge to cut from it.
int FindBlankEdge(const uint8_t* picture, int edge, int width, int height, int bytesPerPixel);

// The JPEG picture is the source padded with black to multiples of 4 in both
// directions, of which this window is written: from the rendered view with the
// full-screen view closed, at most its central 512 x 512; from the other views, all
// but the blank bottom and right edges (FindBlankEdge on the padded picture).
struct JpegLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

JpegLayout PlanJpegPicture(const DisplayPictureRef& source, int viewType, bool fullScreenOpen);

// Row y of the planned picture in the source's own pixel format: a pointer into the
// source where the row lies inside it, else `scratch` (layout width x the source's
// bytes a pixel) holding the source's part of the row and black.
const uint8_t* JpegPictureRow(const DisplayPictureRef& source, const JpegLayout& layout, int y, uint8_t* scratch);

// The TIFF picture is the source's top-left width x height part: the whole source
// (no padding, no cropping) but for the blank bottom and right edges of the slice and
// projection views.
struct TiffLayout {
    int width = 0;
    int height = 0;
};

TiffLayout PlanTiffPicture(const DisplayPictureRef& source, int viewType);

// Row y of the TIFF picture in grey: trunc(b x 255 / 3) + trunc(g x 255 / 3) +
// trunc(r x 255 / 3) for each pixel (black 0, white 65025).
void TiffPictureRow(const DisplayPictureRef& source, int width, int y, uint16_t* grey);

}  // namespace lumivol
