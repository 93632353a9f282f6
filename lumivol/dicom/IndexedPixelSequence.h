#pragma once
// A view of a pixel sequence whose items are reached by index at once.
//
// DCMTK keeps the items of a pixel sequence in a linked list and finds item n by
// walking from the first: its JPEG decoder asks for each fragment of a frame by index,
// so a file cut into many fragments costs the square of their number. The view lists the
// items once and answers those requests from its list; it owns none of them, and holds
// no items of its own to the sequence's other operations. It must not outlive the
// sequence, and the sequence must not change while it is used.

#include <dcmtk/dcmdata/dcpixseq.h>

#include <vector>

class DcmPixelItem;

namespace lumivol {

class IndexedPixelSequence : public DcmPixelSequence {
public:
    explicit IndexedPixelSequence(DcmPixelSequence& sequence);

    OFCondition getItem(DcmPixelItem*& item, const unsigned long num) override;
    unsigned long card() const override;

    const std::vector<DcmPixelItem*>& Items() const { return m_items; }

private:
    std::vector<DcmPixelItem*> m_items;
};

}  // namespace lumivol
