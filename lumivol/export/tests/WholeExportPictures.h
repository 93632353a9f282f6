#pragma once
// The whole picture an export writes, row by row from the export's own plan and rows,
// for tests that compare a written file or a planned picture pixel by pixel.

#include "lumivol/export/ExportPicture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivol {

namespace exporttest {

// Blue, green, red, 3 bytes a pixel, rows packed.
struct BgrPicture {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
};

struct GreyPicture {
    std::vector<uint16_t> values;
    int width = 0;
    int height = 0;
};

inline BgrPicture WholeJpegPicture(const DisplayPictureRef& source, int viewType, bool fullScreenOpen)
{
    const JpegLayout layout = PlanJpegPicture(source, viewType, fullScreenOpen);
    BgrPicture p;
    p.width = layout.width;
    p.height = layout.height;
    p.bytes.resize(size_t(p.width) * size_t(p.height) * 3);
    std::vector<uint8_t> scratch(size_t(layout.width) * size_t(source.bytesPerPixel));
    uint8_t* out = p.bytes.data();
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* in = JpegPictureRow(source, layout, y, scratch.data());
        for (int x = 0; x < layout.width; ++x, in += source.bytesPerPixel, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return p;
}

inline GreyPicture WholeTiffPicture(const DisplayPictureRef& source, int viewType)
{
    const TiffLayout layout = PlanTiffPicture(source, viewType);
    GreyPicture g;
    g.width = layout.width;
    g.height = layout.height;
    g.values.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y)
        TiffPictureRow(source, g.width, y, g.values.data() + size_t(y) * size_t(g.width));
    return g;
}

}  // namespace exporttest

}  // namespace lumivol
