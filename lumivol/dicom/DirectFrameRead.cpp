/*
 * Fills a caller's slice with the first frame of a data set. The pixel data is looked up first,
 * then its frame size is compared with the slice, and DCMTK gets the slice pointer only when the
 * two agree. OriginalPixelSequence stands apart from that path and reaches the compressed items
 * instead.
 */
#include "lumivol/dicom/DirectFrameRead.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcxfer.h>

namespace lumivol {

DcmPixelData* FindPixelData(DcmDataset& ds)
{
    DcmElement* element = nullptr;
    // The class check makes the cast below valid: the tag alone does not prove that the element is
    // a DcmPixelData.
    if (ds.findAndGetElement(DCM_PixelData, element).bad() || element->ident() != EVR_PixelData)
        return nullptr;
    return static_cast<DcmPixelData*>(element);
}

DcmPixelSequence* OriginalPixelSequence(DcmPixelData& pixelData)
{
    E_TransferSyntax xfer = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    DcmPixelSequence* sequence = nullptr;
    // The lookup below needs the exact key of the representation that was read; for native data it
    // finds no sequence and the result is null.
    pixelData.getOriginalRepresentationKey(xfer, parameter);
    if (pixelData.getEncapsulatedRepresentation(xfer, parameter, sequence).bad())
        return nullptr;
    return sequence;
}

bool FramesFitSlices(DcmDataset& ds, DcmPixelData& pixelData, std::size_t valuesPerSlice)
{
    Uint16 bitsAllocated = 0, samples = 1;
    ds.findAndGetUint16(DCM_SamplesPerPixel, samples);
    if (ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated).bad() || bitsAllocated != 16 || samples != 1)
        return false;
    Uint32 frameBytes = 0;
    // A slice of 512 by 512 has 262144 values, so the frame must come to 524288 bytes.
    return pixelData.getUncompressedFrameSize(&ds, frameBytes).good() && frameBytes == valuesPerSlice * 2;
}

bool ReadFrameIntoSlice(DcmDataset& ds, qint16* slice, std::size_t valuesPerSlice)
{
    DcmPixelData* pixelData = FindPixelData(ds);
    if (!pixelData || !FramesFitSlices(ds, *pixelData, valuesPerSlice))
        return false;
    // The cast cannot cut anything off: the product was just found equal to a Uint32.
    const Uint32 frameBytes = Uint32(valuesPerSlice * 2);
    // Native data shorter than one frame is left to the general way, which copies what there is.
    if (!DcmXfer(ds.getOriginalXfer()).isEncapsulated() && pixelData->getLength() < frameBytes)
        return false;
    Uint32 startFragment = 0;
    OFString colorModel;
    return pixelData->getUncompressedFrame(&ds, 0, startFragment, slice, frameBytes, colorModel).good();
}

}  // namespace lumivol
