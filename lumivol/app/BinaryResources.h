#pragma once
// Files the program carries inside its own executable, found by number and type.

#include <cstddef>

namespace lumivol {

struct BinaryResource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Resource `number` of `type` ("DLL"; "BITMAP" and "ICON": a PNG); false when the program carries none.
bool FindBinaryResource(int number, const char* type, BinaryResource& resource);

}  // namespace lumivol
