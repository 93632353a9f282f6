#pragma once
// Compresses one frame of 16-bit grey samples into a JPEG stream in memory, for the
// encapsulated pixel data of a converted CT object. The receiver's mode (lossless,
// first-order prediction) is our own encoder (LosslessJpegEncoder); the two other
// modes are DCMTK's codecs (DcmtkFrameCompressor).
//
// The stream goes into a buffer that grows as needed: a noisy frame can compress to
// more than two bytes per pixel, so the output is never bounded by the input size.

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace common {

enum JpegFrameMode {
    kJpegLosslessFirstOrder = 0,  // lossless, predictor 1, point transform 0 (1.2.840.10008.1.2.4.70)
    kJpegLosslessReduced = 1,     // lossless, predictor 7, point transform 5 (upper 11 bits kept)
    kJpegLossyQuality80 = 2,      // 12-bit lossy at quality 80 of the samples + 1024, clamped to 4095
};

// The longest frame side the JPEG decoders here read (libjpeg's limit): a stream may
// state up to 65535, but a wider or higher frame could never be decoded again.
constexpr int kJpegFrameSideLimit = 65500;
inline bool JpegFrameSizeFits(int columns, int rows)
{
    return columns > 0 && rows > 0 && columns <= kJpegFrameSideLimit && rows <= kJpegFrameSideLimit;
}

// Compresses `rows` x `columns` samples (row by row, no padding) into `out`, which is
// resized to the stream's length. Any mode other than 1 and 2 is mode 0, whose stream
// states a sample precision of 16 bits whatever the object's Bits Stored. Returns the
// number of bytes written (always even: an odd stream gets a zero byte behind its end
// marker), 0 when nothing was written: an empty frame, a side beyond
// kJpegFrameSideLimit, or an error inside the encoder (which never ends the program).
quint32 CompressFrameJpeg(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode);

// A frame compressor of CompressFrameJpeg's shape; the converter takes another one
// where a test needs streams of a given form.
using FrameCompressor = quint32 (*)(const quint16* frame, std::vector<quint8>& out, int columns, int rows,
                                    int mode);

// In place: sample := ((sample + offset) mod 65536) / divisor, then at most 4095.
void ConditionFrameSamples(quint16* samples, std::size_t count, int divisor, int offset);

}  // namespace common
