#pragma once
// The private creators that DCMTK's parser knows while it reads one item (or the data
// set), kept by the parser's own rule (DcmItem::readUntilTag and DcmItem::insert of
// DCMTK 3.6.7). After each element it has read whole, the parser puts the element into
// the item's list, sorted by tag (a later element of a tag already there is dropped),
// and then hands the element the list points at to its creator cache: the last one of
// the list when the element went in, the earlier element of its tag when it was
// dropped. So a creator that comes after a higher element of its item is not taken,
// unless its tag comes again: then that first one is.

#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcpcache.h>
#include <dcmtk/dcmdata/dctagkey.h>

#include <map>
#include <memory>
#include <vector>

namespace fetchwell {

class ItemCreators {
public:
    // The creators known now, for the header of the next element.
    const DcmPrivateTagCache& Known() const { return m_cache; }

    // Element `tag` of the item has been read whole. `value` is the parser's object for
    // it with its value read, when it stands where a creator does (an odd group,
    // elements 0x10 to 0xFF) and is no sequence; null otherwise.
    void ElementRead(const DcmTagKey& tag, std::unique_ptr<DcmElement> value);

private:
    std::vector<DcmTagKey> m_tags;  // the item's list, sorted
    // Of the elements in the list not handed to the cache yet: the cache copies what it
    // takes, and handing an element once more would change nothing.
    std::map<DcmTagKey, std::unique_ptr<DcmElement>> m_creatorValues;
    DcmPrivateTagCache m_cache;
};

}  // namespace fetchwell
