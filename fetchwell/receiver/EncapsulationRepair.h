#pragma once
// Digital X-ray objects that arrive in JPEG Lossless with an empty Basic Offset Table
// get a one-entry table (offset 0) before they are filed, which some readers of single
// images need. Only an object whose pixel data is exactly one fragment is repaired:
// anything else is filed as received.

class DcmDataset;

namespace fetchwell {

// true when the table was filled in.
bool RepairSingleFragmentOffsetTable(DcmDataset& dataset);

}  // namespace fetchwell
