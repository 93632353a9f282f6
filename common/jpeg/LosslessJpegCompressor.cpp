/*
 * Checks a frame, sends it to the encoder its mode selects and pads the stream to an even length.
 * A return of 0 always comes with an empty output.
 */
#include "common/jpeg/LosslessJpegCompressor.h"

#include "common/jpeg/DcmtkFrameCompressor.h"
#include "common/jpeg/LosslessJpegEncoder.h"

namespace common {

void ConditionFrameSamples(quint16* samples, std::size_t count, int divisor, int offset)
{
    if (divisor <= 0)
        divisor = 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast wraps the sum to 16 bits, which brings negative samples into range: with offset
        // 1024, -1000 is stored as 64536 and becomes 65560, wrapped to 24. With divisor 1, 4000
        // becomes 5024 and is cut to 4095.
        const quint32 shifted = quint16(samples[i] + offset);
        const quint32 value = shifted / quint32(divisor);
        samples[i] = quint16(value > 4095 ? 4095 : value);
    }
}

quint32 CompressFrameJpeg(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode)
{
    out.clear();
    if (!frame || !JpegFrameSizeFits(columns, rows))
        return 0;

    bool ok = false;
    if (mode == kJpegLossyQuality80) {
        // Conditioning changes samples in place, so it works on a copy and the caller's frame
        // stays as it was.
        std::vector<quint16> conditioned(frame, frame + std::size_t(columns) * std::size_t(rows));
        ConditionFrameSamples(conditioned.data(), conditioned.size(), 1, 1024);
        ok = CompressFrameWithDcmtk(conditioned.data(), out, columns, rows, mode);
    } else if (mode == kJpegLosslessReduced) {
        ok = CompressFrameWithDcmtk(frame, out, columns, rows, mode);
    } else {
        // Precision 16 whatever Bits Stored says: signed values and stray bits above
        // Bits Stored pass unchanged, as they did with the codec this encoder replaced.
        ok = EncodeLosslessJpeg(frame, columns, rows, 16, out);
    }
    if (!ok) {
        out.clear();
        return 0;
    }
    if (out.size() % 2 != 0)
        out.push_back(0);
    return quint32(out.size());
}

}  // namespace common
