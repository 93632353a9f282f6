#pragma once
// `CTiffOut`: the parameters of one conversion of raw samples in memory to a TIFF file,
// and the writer over libtiff. The grayscale export fills it with a 16-bit grey
// picture: one band of unsigned 16-bit samples, min-is-black, one row a strip, each
// strip compressed with PackBits, in a classic little-endian file.

#include <QString>

#include <cstdint>
#include <functional>

namespace lumivol {

class CTiffOut {
public:
    CTiffOut() = default;
    virtual ~CTiffOut() = default;
    CTiffOut(const CTiffOut&) = delete;
    CTiffOut& operator=(const CTiffOut&) = delete;

    // libtiff's data types that the writer knows.
    enum SampleDataType { kByte = 1, kShort = 3, kLong = 4, kSByte = 6, kSShort = 8, kSLong = 9, kFloat = 11, kDouble = 12 };

    QString OutputFileName;  // "Test.tif" when empty
    uint16_t PlanarConfiguration = 1;
    int BytesPerSample = 2;
    int DataType = kShort;
    uint16_t FillOrder = 1;
    uint32_t Width = 0;
    uint32_t Length = 0;
    uint32_t Bands = 1;
    uint16_t Photometric = 1;
    uint32_t RowsPerStripRequest = 1;
    // Width x Length x Bands samples, rows top first; owned by the caller.
    const void* Source = nullptr;
    // In place of Source: fills `line` (LineBytes()) with the samples of a row, so that
    // a picture converted row by row needs no second copy of itself.
    std::function<void(uint32_t row, void* line)> RowSource;

    // Writes the file (OutputFileName, or `path` when given) whole through a temporary
    // name. 0, or -1 when it could not be written: then no partial file is left, an
    // existing file stays as it was and ErrorText() says why (libtiff's message and the
    // system's reason).
    int WriteTiff(const QString& path = QString());
    QString ErrorText() const { return m_error; }

    // SampleFormat for the data type: 1 unsigned, 2 signed, 3 floating point, 4 other.
    static uint16_t SampleFormatOf(int dataType);
    uint32_t LineBytes() const { return Bands * uint32_t(BytesPerSample) * Width; }

private:
    QString m_error;
};

}  // namespace lumivol
