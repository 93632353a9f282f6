/*
 * Works out the CT values a loaded file must show, from its raw pixel words and its own header.
 * The header is read once per call, then each word passes through sign handling, rescaling, the
 * offset and the air rule in that order. No state is kept between calls.
 */
#include "lumivol/dicom/tests/FileCtValues.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumivol {

namespace dicomtest {

namespace {

struct FileRescale {
    int bitsStored = 16;
    bool isSigned = false;
    double slope = 1.0;
    QString intercept;
};

// A file that cannot be loaded, or a tag that is absent, leaves the defaults: 16 bits, unsigned,
// slope 1 and an empty intercept, which later converts to 0.
FileRescale readFile(const QString& path)
{
    FileRescale r;
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return r;
    DcmDataset& ds = *file.getDataset();
    Uint16 bits = 16, representation = 0;
    if (ds.findAndGetUint16(DCM_BitsStored, bits).good() && bits > 0 && bits < 16)
        r.bitsStored = bits;
    ds.findAndGetUint16(DCM_PixelRepresentation, representation);
    r.isSigned = representation == 1;
    OFString text;
    if (ds.findAndGetOFString(DCM_RescaleSlope, text).good())
        r.slope = QString::fromLatin1(text.c_str()).trimmed().toDouble();
    if (ds.findAndGetOFString(DCM_RescaleIntercept, text).good())
        r.intercept = QString::fromLatin1(text.c_str()).trimmed();
    return r;
}

int asStored(std::uint16_t raw, const FileRescale& r)
{
    // With 12 bits stored, 0xF800 keeps 0x800 = 2048; when signed, that reaches the sign bit and
    // becomes 2048 - 4096 = -2048.
    const int value = raw % (1 << r.bitsStored);
    if (r.isSigned && value >= 1 << (r.bitsStored - 1))
        return value - (1 << r.bitsStored);
    // A full 16-bit word is taken as signed whatever the representation says, so 40000 counts as
    // -25536.
    return r.bitsStored == 16 ? int(std::int16_t(raw)) : value;
}

}  // namespace

std::vector<qint16> fileCtValues(const std::vector<std::uint16_t>& raw, const QString& path, qint16 huOffset)
{
    const FileRescale r = readFile(path);
    std::vector<qint16> values;
    values.reserve(raw.size());
    for (std::uint16_t v : raw) {
        double hu = 0;
        if (r.slope == 1.0) {
            // atoi stops at the decimal point, so "-1024.5" adds -1024 here, while the other
            // branch uses the fraction.
            hu = asStored(v, r) + std::int16_t(std::atoi(r.intercept.toLatin1().constData())) + huOffset;
        } else {
            hu = std::round(asStored(v, r) * r.slope + r.intercept.toDouble());
            hu = std::min(32767.0, std::max(-32768.0, hu)) + huOffset;
        }
        hu = std::min(32767.0, std::max(-32768.0, hu));
        // The lower bound must be tested first: -20001 becomes 32767, but -20000 and -1024 both
        // become -1000.
        values.push_back(hu < -20000 ? qint16(32767) : hu < -1000 ? qint16(-1000) : qint16(hu));
    }
    return values;
}

}  // namespace dicomtest

}  // namespace lumivol
