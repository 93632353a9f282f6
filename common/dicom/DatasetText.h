#pragma once
// Element values read as 8-bit text the way the conversion and the filing need them.

#include <QByteArray>

#include <cstddef>

class DcmItem;
class DcmTagKey;

namespace common {

// The value of `tag` (all values, joined by "\") with trailing spaces and NULs removed,
// cut to `size` bytes. true when the element is present and its value fits the size;
// false for a missing element (out empty) or a longer value (out holds the cut text).
bool ReadElementText(DcmItem& item, const DcmTagKey& tag, std::size_t size, QByteArray& out);

}  // namespace common
