#include "lumivol/dicom/SingleFrameJpegDecoder.h"

#include "lumivol/dicom/FrameStarts.h"
#include "lumivol/dicom/IndexedPixelSequence.h"
#include "lumivol/dicom/JpegDecodeWarnings.h"
#include "lumivol/dicom/JpegFrameHeader.h"
#include "lumivol/dicom/StoredBits.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcstack.h>
#include <dcmtk/dcmdata/dcvrpobw.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace lumivol {

namespace single_frame {
namespace {

// The item (dataset or sequence item) in which the pixel data element on top of the
// stack lives.
DcmItem* pixelDataItem(const DcmStack& objStack)
{
    DcmStack stack(objStack);
    stack.pop();  // the pixel data element
    DcmObject* parent = stack.top();
    if (!parent || (parent->ident() != EVR_dataset && parent->ident() != EVR_item))
        return nullptr;
    return static_cast<DcmItem*>(parent);
}

Uint32 frameBytesPerSample(DcmItem& item)
{
    Uint16 bitsAllocated = 16;
    item.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    return bitsAllocated > 8 ? 2 : 1;
}

Uint32 frameBytes(DcmItem& item, OFCondition& cond)
{
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0;
    cond = item.findAndGetUint16(DCM_Rows, rows);
    if (cond.good())
        cond = item.findAndGetUint16(DCM_Columns, columns);
    if (cond.good())
        cond = item.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    item.findAndGetUint16(DCM_SamplesPerPixel, samples);
    if (cond.good() && (rows == 0 || columns == 0 || bitsAllocated == 0 || bitsAllocated > 16 || samples == 0))
        cond = EC_InvalidValue;
    if (cond.bad())
        return 0;
    return Uint32(rows) * columns * samples * frameBytesPerSample(item);
}

// What a full decode records about the decoded image: its colour model, and for a
// lossy process that the values are no longer the original ones.
void updateAttributes(DcmItem& item, const OFString& colorModel, bool lossless)
{
    if (!colorModel.empty())
        item.putAndInsertString(DCM_PhotometricInterpretation, colorModel.c_str());
    if (!lossless)
        item.putAndInsertString(DCM_LossyImageCompression, "01");
}

makeOFConditionConst(kFrameNotFound, OFM_dcmjpeg, 0x1F04, OF_error, "No stream of the frame in the pixel data");

// The first frame starts after the offset table, as in every file; the others where one
// walk over the items finds them.
Uint32 startOfFrame(const IndexedPixelSequence& items, DcmItem& item, Uint32 frameNo)
{
    if (frameNo == 0)
        return 1;
    Sint32 frames = 0;
    if (item.findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1 || frameNo >= Uint32(frames))
        return 0;
    return FindFrameStarts(items.Items(), Uint32(frames))[frameNo];
}

makeOFConditionConst(kOutsidePrecision, OFM_dcmjpeg, 0x1F05, OF_error,
                     "JPEG frame decoded into values that its own precision cannot hold");

// Only 16-bit samples can hold more bits than a stream codes: 8-bit ones come from
// streams of 8 bits or more, which the frame header check has made sure of.
OFCondition valuesChecked(const OFCondition& decoded, DcmItem* item, const void* values, std::size_t bytes,
                          int precision)
{
    if (decoded.bad() || !item || frameBytesPerSample(*item) != 2
        || ValuesFitPrecision(static_cast<const std::uint16_t*>(values), bytes / 2, precision))
        return decoded;
    return OFCondition(kOutsidePrecision);
}

makeOFConditionConst(kDamagedJpegData, OFM_dcmjpeg, 0x1F03, OF_error,
                     "JPEG data damaged: the decoder warned while decoding the frame");

}  // namespace

OFCondition frameValuesChecked(const OFCondition& decoded, DcmItem* item, const void* frame, int precision)
{
    OFCondition cond;
    const Uint32 bytes = item ? frameBytes(*item, cond) : 0;
    return cond.good() ? valuesChecked(decoded, item, frame, bytes, precision) : decoded;
}

OFCondition allValuesChecked(const OFCondition& decoded, const DcmStack& objStack, DcmPolymorphOBOW& pixels,
                             int precision)
{
    DcmItem* item = pixelDataItem(objStack);
    if (decoded.bad() || !item)
        return decoded;
    void* values = nullptr;
    const OFCondition got = frameBytesPerSample(*item) == 2
        ? pixels.getUint16Array(reinterpret_cast<Uint16*&>(values))
        : pixels.getUint8Array(reinterpret_cast<Uint8*&>(values));
    return got.good() ? valuesChecked(decoded, item, values, pixels.getLength(), precision) : decoded;
}

bool requestedFrame(const DcmStack& objStack, long& frameNo)
{
    DcmItem* item = pixelDataItem(objStack);
    OFString text;
    if (!item || item->findAndGetOFString(DCM_ImageID, text).bad())
        return false;
    frameNo = std::atol(text.c_str());
    return true;
}

OFCondition decodeOneFrame(const DJCodecDecoder& codec, const DcmRepresentationParameter* fromRepParam,
                           DcmPixelSequence* pixSeq, DcmPolymorphOBOW& uncompressedPixelData,
                           const DcmCodecParameter* cp, const DcmStack& objStack, long frameNo)
{
    DcmItem* item = pixelDataItem(objStack);
    if (!item || !pixSeq || frameNo < 0)
        return EC_IllegalCall;
    OFCondition cond;
    const Uint32 bytes = frameBytes(*item, cond);
    if (cond.bad())
        return cond;
    // An odd frame length gets the pad byte that every DICOM value carries.
    const Uint32 bufferBytes = bytes + (bytes & 1);
    Uint16* buffer = nullptr;
    cond = uncompressedPixelData.createUint16Array(bufferBytes / 2, buffer);
    if (cond.bad())
        return cond;
    Uint32 startFragment = 0;  // found by FindFrameStarts in the checked decode
    OFString colorModel;
    cond = codec.decodeFrame(fromRepParam, pixSeq, cp, item, Uint32(frameNo), startFragment, buffer, bufferBytes,
                             colorModel);
    if (cond.bad())
        return cond;
    if (frameBytesPerSample(*item) == 1)
        uncompressedPixelData.setVR(EVR_OB);
    updateAttributes(*item, colorModel, codec.isLosslessProcess());
    return EC_Normal;
}

OFCondition checkedDecode(DcmPixelSequence* pixSeq, DcmItem* item, Uint32 frameNo, Uint32& startFragment,
                          E_TransferSyntax xfer, const Decode& decode)
{
    if (!pixSeq || !item)
        return EC_IllegalCall;
    // A reader of many frames lists the items once and hands in that list.
    std::optional<IndexedPixelSequence> listed;
    auto* indexed = dynamic_cast<IndexedPixelSequence*>(pixSeq);
    if (!indexed)
        indexed = &listed.emplace(*pixSeq);
    if (startFragment == 0) {
        startFragment = startOfFrame(*indexed, *item, frameNo);
        if (startFragment == 0)
            return OFCondition(kFrameNotFound);
    }
    JpegFrameHeader frameHeader;
    const OFCondition header =
        CheckJpegFrameHeader(*indexed, startFragment, *item, xfer == EXS_JPEGProcess14SV1, frameHeader);
    if (header.bad())
        return header;
    const int warningsBefore = jpeg_warnings::OnThisThread();
    const OFCondition cond = decode(indexed, frameHeader.precision);
    if (cond.good() && jpeg_warnings::OnThisThread() != warningsBefore)
        return OFCondition(kDamagedJpegData);
    return cond;
}

OFCondition checkedDecodeOfAll(DcmPixelSequence* pixSeq, const DcmStack& objStack, E_TransferSyntax xfer,
                               const Decode& decode)
{
    Uint32 firstFragment = 1;  // after the offset table
    return checkedDecode(pixSeq, pixelDataItem(objStack), 0, firstFragment, xfer, decode);
}

}  // namespace single_frame

}  // namespace lumivol
