/*
 * Hands one frame to a DCMTK encoder picked by mode and copies the finished stream into the
 * caller's vector. Each call makes its own encoder, so frames compressed at the same time share
 * just the constant codec parameters.
 */
#include "common/jpeg/DcmtkFrameCompressor.h"

#include "common/jpeg/LosslessJpegCompressor.h"

#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djeijg12.h>
#include <dcmtk/dcmjpeg/djeijg16.h>

#include <memory>

namespace common {

namespace {

const DJCodecParameter& codecParameters()
{
    // The encoders keep a pointer to these parameters, so they must outlive them; a static local
    // is also built just once when several threads arrive together.
    static const DJCodecParameter parameters(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default, EPC_default);
    return parameters;
}

std::unique_ptr<DJEncoder> makeEncoder(int mode)
{
    switch (mode) {
    case kJpegLosslessReduced:
        return std::make_unique<DJCompressIJG16Bit>(codecParameters(), EJM_lossless, 7, 5);
    case kJpegLossyQuality80:
        return std::make_unique<DJCompressIJG12Bit>(codecParameters(), EJM_sequential, Uint8(80));
    default:
        return std::make_unique<DJCompressIJG16Bit>(codecParameters(), EJM_lossless, 1, 0);
    }
}

}  // namespace

bool CompressFrameWithDcmtk(const quint16* frame, std::vector<quint8>& out, int columns, int rows, int mode)
{
    out.clear();
    // The encoder takes a writable buffer but never changes the samples.
    Uint16* samples = const_cast<Uint16*>(reinterpret_cast<const Uint16*>(frame));
    const std::unique_ptr<DJEncoder> encoder = makeEncoder(mode);
    Uint8* stream = nullptr;
    Uint32 length = 0;
    const OFCondition result =
        encoder->encode(Uint16(columns), Uint16(rows), EPI_Monochrome2, 1, samples, stream, length);
    if (result.good() && stream && length > 0)
        out.assign(stream, stream + length);
    // DCMTK allocates the stream with new[] and leaves it to the caller, so it is released here
    // after the copy.
    delete[] stream;
    return !out.empty();
}

}  // namespace common
