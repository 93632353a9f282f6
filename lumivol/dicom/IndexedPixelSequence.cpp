#include "lumivol/dicom/IndexedPixelSequence.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpxitem.h>

namespace lumivol {

IndexedPixelSequence::IndexedPixelSequence(DcmPixelSequence& sequence) : DcmPixelSequence(DCM_PixelSequenceTag)
{
    m_items.reserve(sequence.card());
    // Item by item from the one before: the list keeps its place, so the walk is one pass.
    for (DcmObject* item = sequence.nextInContainer(nullptr); item; item = sequence.nextInContainer(item))
        m_items.push_back(static_cast<DcmPixelItem*>(item));
}

OFCondition IndexedPixelSequence::getItem(DcmPixelItem*& item, const unsigned long num)
{
    item = num < m_items.size() ? m_items[num] : nullptr;
    return item ? EC_Normal : EC_IllegalCall;
}

unsigned long IndexedPixelSequence::card() const
{
    return m_items.size();
}

}  // namespace lumivol
