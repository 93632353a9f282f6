#pragma once
// DCMTK's 16-bit JPEG decoder in process: the reference that the compressor's streams
// must decode with bit-exact. Fails the current test when DCMTK reports an error.

#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djdijg16.h>

#include <gtest/gtest.h>

#include <QtGlobal>

#include <vector>

inline std::vector<quint16> DecodeLosslessWithDcmtk(std::vector<quint8> stream, int columns, int rows)
{
    const DJCodecParameter parameters(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default, EPC_default);
    DJDecompressIJG16Bit decoder(parameters, OFFalse);
    std::vector<quint16> samples(std::size_t(columns) * std::size_t(rows));
    EXPECT_TRUE(decoder.init().good());
    const OFCondition result = decoder.decode(stream.data(), Uint32(stream.size()),
                                              reinterpret_cast<Uint8*>(samples.data()), Uint32(samples.size() * 2),
                                              OFFalse);
    EXPECT_TRUE(result.good()) << result.text();
    return samples;
}
