#include "lumivol/dialogs/DisplayPicture.h"

#include <cstring>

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

void ScaleNearest(uint8_t* target, const uint8_t* source, int sourceHeight, int sourceWidth, int targetHeight,
                  int targetWidth, int bytesPerPixel)
{
    const size_t b = bytesPerPixel > 3 ? 4 : 3;
    for (int i = 0; i < targetHeight; ++i) {
        const int si = int(double(sourceHeight) / targetHeight * i);
        for (int j = 0; j < targetWidth; ++j) {
            const int sj = int(double(sourceWidth) / targetWidth * j);
            std::memcpy(target + (size_t(i) * size_t(targetWidth) + size_t(j)) * b,
                        source + (size_t(si) * size_t(sourceWidth) + size_t(sj)) * b, b);
        }
    }
}

}  // namespace lumivol
