#pragma once
// The private data elements that the scanner's objects carry, entered into DCMTK's
// process-wide data dictionary so that implicit-VR objects read with the right VR.

#include <cstdint>
#include <vector>

namespace common {

struct PrivateTagRow {
    std::uint16_t group;
    std::uint16_t element;
    const char* vr;
    int vm;
};

// The rows in the order in which they are entered.
const std::vector<PrivateTagRow>& PrivateTagRows();

// Enters the rows into DCMTK's dictionary under its write lock. The first call of
// the process enters them; later calls find them there and change nothing, so a
// thread that is reading a dataset at that moment never loses an entry.
void RegisterPrivateTags();

}  // namespace common
