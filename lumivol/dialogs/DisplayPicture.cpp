#include "lumivol/dialogs/DisplayPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumivol {

QImage displayImage(const uint8_t* bytes, int width, int height, int bytesPerPixel)
{
    if (!bytes || width <= 0 || height <= 0)
        return {};
    // Blue, green, red in memory is Qt's RGB32 (with a fourth byte) or BGR888.
    if (bytesPerPixel > 3)
        return QImage(bytes, width, height, width * 4, QImage::Format_RGB32);
    return QImage(bytes, width, height, width * 3, QImage::Format_BGR888);
}

void ScaleNearest(uint8_t* target, int targetWidth, int targetHeight, const uint8_t* source, int sourceWidth,
                  int sourceHeight, double scale, int bytesPerPixel)
{
    const size_t b = bytesPerPixel > 3 ? 4 : 3;
    std::memset(target, 0, size_t(std::max(targetWidth, 0)) * size_t(std::max(targetHeight, 0)) * b);
    if (!(scale > 0))
        return;
    // The picture's columns once for every row: the view's columns that show one.
    std::vector<int> columns;
    for (int x = 0; x < targetWidth; ++x) {
        const int column = int(x / scale);
        if (column >= sourceWidth)
            break;
        columns.push_back(column);
    }
    for (int y = 0; y < targetHeight; ++y) {
        const int row = int(y / scale);
        if (row >= sourceHeight)
            break;
        const uint8_t* from = source + size_t(row) * size_t(sourceWidth) * b;
        uint8_t* to = target + size_t(y) * size_t(targetWidth) * b;
        for (size_t x = 0; x < columns.size(); ++x)
            std::memcpy(to + x * b, from + size_t(columns[x]) * b, b);
    }
}

}  // namespace lumivol
