/*
 * Finds one element, joins its values into one text and copies that without its end padding. The
 * length is compared after trimming, so padding does not count against the size.
 */
#include "common/dicom/DatasetText.h"

#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>

namespace common {

bool ReadElementText(DcmItem& item, const DcmTagKey& tag, std::size_t size, QByteArray& out)
{
    out.clear();
    DcmElement* element = nullptr;
    // The search does not enter sequences, and the element found still belongs to the item.
    if (item.findAndGetElement(tag, element, OFFalse).bad() || !element)
        return false;
    OFString value;
    if (element->getOFStringArray(value, OFFalse).bad())
        return false;
    std::size_t length = value.length();
    while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\0'))
        --length;
    const bool fits = length <= size;
    out = QByteArray(value.c_str(), int(fits ? length : size));
    return fits;
}

}  // namespace common
