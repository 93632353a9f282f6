/*
 * Compresses a 16-bit greyscale frame to a JPEG stream with DCMTK's encoders. The mode picks the
 * encoder, and the lossy one works on a copy of the samples that has first been brought into 12
 * bits. The stream is then copied into the caller's vector, whose size is the return value; 0
 * means failure.
 */
#include "common/LosslessJpegCompressor.h"

#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djeijg12.h>
#include <dcmtk/dcmjpeg/djeijg16.h>

#include <cstring>
#include <memory>

namespace {

const DJCodecParameter& codecParameters()
{
    static const DJCodecParameter parameters(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default, EPC_default);
    return parameters;
}

std::unique_ptr<DJEncoder> makeEncoder(int mode)
{
    switch (mode) {
    case kJpegLosslessReduced:
        // Predictor 7 averages the left and upper neighbours; point transform 5 drops the low five
        // bits, so a sample of 1000 decodes as 992.
        return std::make_unique<DJCompressIJG16Bit>(codecParameters(), EJM_lossless, 7, 5);
    case kJpegLossyQuality80:
        return std::make_unique<DJCompressIJG12Bit>(codecParameters(), EJM_sequential, Uint8(80));
    default:
        return std::make_unique<DJCompressIJG16Bit>(codecParameters(), EJM_lossless, 1, 0);
    }
}

}  // namespace

void ConditionFrameSamples(quint16* samples, std::size_t count, int divisor, int offset)
{
    if (divisor <= 0)
        divisor = 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The sum wraps at 16 bits: with offset 1024 and divisor 1, 64512 (-1024 as signed)
        // becomes 0, while 5000 becomes 6024 and is held at 4095.
        const quint32 shifted = quint16(samples[i] + offset);
        const quint32 value = shifted / quint32(divisor);
        samples[i] = quint16(value > 4095 ? 4095 : value);
    }
}

quint32 CompressFrameJpeg(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode)
{
    out.clear();
    if (!frame || columns <= 0 || rows <= 0 || columns > 0xFFFF || rows > 0xFFFF)
        return 0;

    // The encoder takes a writable buffer; it never changes the samples, but the lossy
    // mode conditions a copy of its own.
    std::vector<quint16> conditioned;
    Uint16* samples = const_cast<Uint16*>(reinterpret_cast<const Uint16*>(frame));
    if (mode == kJpegLossyQuality80) {
        conditioned.assign(frame, frame + std::size_t(columns) * std::size_t(rows));
        ConditionFrameSamples(conditioned.data(), conditioned.size(), 1, 1024);
        samples = conditioned.data();
    }

    const std::unique_ptr<DJEncoder> encoder = makeEncoder(mode);
    Uint8* stream = nullptr;
    Uint32 length = 0;
    const OFCondition result =
        encoder->encode(Uint16(columns), Uint16(rows), EPI_Monochrome2, 1, samples, stream, length);
    if (result.good() && stream && length > 0)
        out.assign(stream, stream + length);
    // The encoder allocates the stream with new[] and leaves it to the caller, so it is released
    // after a failure too.
    delete[] stream;
    return result.good() ? quint32(out.size()) : 0;
}
