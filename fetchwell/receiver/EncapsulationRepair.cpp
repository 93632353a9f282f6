/*
 * Fills an empty Basic Offset Table in place; each check before the write returns false and leaves
 * the data set as it was.
 */
#include "fetchwell/receiver/EncapsulationRepair.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

namespace fetchwell {

bool RepairSingleFragmentOffsetTable(DcmDataset& dataset)
{
    DcmElement* element = nullptr;
    if (dataset.findAndGetElement(DCM_PixelData, element).bad() || !element || element->ident() != EVR_PixelData)
        return false;
    DcmPixelSequence* sequence = nullptr;
    // Item 0 of the sequence is the offset table, so a count of 2 means the table plus exactly one
    // fragment, the case where one entry is enough.
    if (static_cast<DcmPixelData*>(element)->getEncapsulatedRepresentation(EXS_JPEGProcess14SV1, nullptr, sequence)
            .bad()
        || !sequence || sequence->card() != 2)
        return false;
    DcmPixelItem* offsetTable = nullptr;
    if (sequence->getItem(offsetTable, 0).bad() || !offsetTable || offsetTable->getLength() != 0)
        return false;
    const Uint8 zeroOffset[4] = {0, 0, 0, 0};
    return offsetTable->putUint8Array(zeroOffset, 4).good();
}

}  // namespace fetchwell
