#include "lumivol/dicom/JpegFrameHeader.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <vector>

namespace lumivol {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;

// SOF0 to SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool isFrameHeader(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers without a length: TEM and the restart markers.
bool standsAlone(std::uint8_t code)
{
    return code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}

int bigEndian16(const std::uint8_t* at)
{
    return at[0] << 8 | at[1];
}

makeOFConditionConst(kFrameHeaderMissing, OFM_dcmjpeg, 0x1F01, OF_error, "JPEG stream without a frame header");
makeOFConditionConst(kFrameHeaderDisagrees, OFM_dcmjpeg, 0x1F02, OF_error,
                     "JPEG frame header disagrees with the image's rows, columns or bits");

}  // namespace

bool FrameHeaderFitsImage(const JpegFrameHeader& header, DcmItem& item);

namespace {

makeOFConditionConst(kNotFirstOrder, OFM_dcmjpeg, 0x1F06, OF_error,
                     "JPEG lossless stream with another predictor than first-order prediction");

OFCondition checked(FrameHeaderScan scan, const JpegFrameHeader& header, DcmItem& item, bool firstOrderOnly)
{
    if (scan != FrameHeaderScan::Found)
        return OFCondition(kFrameHeaderMissing);
    if (!FrameHeaderFitsImage(header, item))
        return OFCondition(kFrameHeaderDisagrees);
    // The transfer syntax promises selection value 1; another one decodes into noise.
    if (firstOrderOnly && header.lossless && header.predictor != 1)
        return OFCondition(kNotFirstOrder);
    return EC_Normal;
}

}  // namespace

FrameHeaderScan ScanJpegFrameHeader(const std::uint8_t* data, std::size_t length, std::size_t& at,
                                    JpegFrameHeader& header)
{
    if (at == 0) {
        if (length < 2)
            return FrameHeaderScan::NeedMore;
        if (data[0] != kMarker || data[1] != kStartOfImage)
            return FrameHeaderScan::Missing;
        at = 2;
    }
    // `at` stays on the start of a marker until the whole segment there is known.
    while (at + 1 < length) {
        if (data[at] != kMarker)
            return FrameHeaderScan::Missing;
        const std::uint8_t code = data[at + 1];
        if (code == kMarker) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (code == kEndOfImage || (code == kStartOfScan && !header.frameRead))
            return FrameHeaderScan::Missing;
        if (standsAlone(code)) {
            at += 2;
            continue;
        }
        if (at + 4 > length)
            return FrameHeaderScan::NeedMore;
        const std::size_t segment = std::size_t(bigEndian16(data + at + 2));
        if (code == kStartOfScan) {  // length, components, a selector pair each, then Ss
            if (at + 5 > length)
                return FrameHeaderScan::NeedMore;
            const std::size_t selection = at + 5 + 2 * std::size_t(data[at + 4]);
            if (segment < selection - at - 1)
                return FrameHeaderScan::Missing;
            if (selection >= length)
                return FrameHeaderScan::NeedMore;
            header.predictor = data[selection];
            return FrameHeaderScan::Found;
        }
        if (isFrameHeader(code) && !header.frameRead) {
            if (segment < 8)
                return FrameHeaderScan::Missing;
            if (at + 2 + 8 > length)
                return FrameHeaderScan::NeedMore;
            header.precision = data[at + 4];
            header.lines = bigEndian16(data + at + 5);
            header.samplesPerLine = bigEndian16(data + at + 7);
            header.components = data[at + 9];
            header.lossless = (code & 0x03) == 0x03;
            header.frameRead = true;
        }
        at += 2 + segment;
    }
    return FrameHeaderScan::NeedMore;
}

bool ReadJpegFrameHeader(const std::uint8_t* data, std::size_t length, JpegFrameHeader& header)
{
    std::size_t at = 0;
    return data && ScanJpegFrameHeader(data, length, at, header) != FrameHeaderScan::Missing && header.frameRead;
}

bool FrameHeaderFitsImage(const JpegFrameHeader& header, DcmItem& item)
{
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0, bitsStored = 0;
    item.findAndGetUint16(DCM_Rows, rows);
    item.findAndGetUint16(DCM_Columns, columns);
    item.findAndGetUint16(DCM_SamplesPerPixel, samples);
    item.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    item.findAndGetUint16(DCM_BitsStored, bitsStored);
    return header.lines == rows && header.samplesPerLine == columns && header.components == samples
        && header.precision >= bitsStored && header.precision <= bitsAllocated;
}

OFCondition CheckJpegFrameHeader(DcmPixelSequence& pixelSequence, std::uint32_t fragment, DcmItem& item,
                                 bool firstOrderOnly, JpegFrameHeader& header)
{
    // The stream's first bytes, item after item until its header is whole; the scan goes
    // on where it stopped, so a stream in many small pieces is read once, and no further
    // than its frame's own items.
    std::vector<std::uint8_t> stream;
    std::size_t at = 0;
    const unsigned long items = pixelSequence.card();
    for (unsigned long i = fragment; i < items; ++i) {
        DcmPixelItem* pixelItem = nullptr;
        Uint8* data = nullptr;
        OFCondition cond = pixelSequence.getItem(pixelItem, i);
        if (cond.good())
            cond = pixelItem->getUint8Array(data);
        if (cond.bad())
            return cond;
        const std::size_t length = pixelItem->getLength();
        if (i == fragment) {  // the common case: the first item holds the header
            const FrameHeaderScan scan = ScanJpegFrameHeader(data, data ? length : 0, at, header);
            if (scan != FrameHeaderScan::NeedMore)
                return checked(scan, header, item, firstOrderOnly);
            stream.assign(data, data + (data ? length : 0));
            continue;
        }
        // An item that starts a stream of its own belongs to the next frame: a fragment
        // holds one frame's data only.
        if (length >= 2 && data && data[0] == kMarker && data[1] == kStartOfImage)
            break;
        if (data)
            stream.insert(stream.end(), data, data + length);
        const FrameHeaderScan scan = ScanJpegFrameHeader(stream.data(), stream.size(), at, header);
        if (scan != FrameHeaderScan::NeedMore)
            return checked(scan, header, item, firstOrderOnly);
    }
    return OFCondition(kFrameHeaderMissing);
}

}  // namespace lumivol
