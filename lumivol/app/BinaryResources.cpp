/*
 * Finds data linked into the executable by scanning a fixed table. Each entry ties a number and a
 * type to a pair of symbols that mark where the data begins and ends. The result points straight
 * at that data, so nothing is copied and the caller has nothing to free.
 */
#include "lumivol/app/BinaryResources.h"

#include "lumivol/app/LumivolStrings.h"

#include <cstring>

// Placed by EmbeddedLibraries.S, which includes the built "ipl.dll" and "iplpx.dll"
// and the splash picture and program icon.
extern "C" {
// Declared as arrays, not pointers: the name itself then gives the symbol's address, where a
// pointer would be loaded from the data's first bytes.
extern const unsigned char lumivolIplDllBegin[];
extern const unsigned char lumivolIplDllEnd[];
extern const unsigned char lumivolIplpxDllBegin[];
extern const unsigned char lumivolIplpxDllEnd[];
extern const unsigned char lumivolSplashBegin[];
extern const unsigned char lumivolSplashEnd[];
extern const unsigned char lumivolProgramIconBegin[];
extern const unsigned char lumivolProgramIconEnd[];
}

namespace lumivol {

namespace {

struct Entry {
    int number;
    const char* type;
    const unsigned char* begin;
    const unsigned char* end;
};

const Entry kEntries[] = {
    {IDR_IMAGE_LIBRARY_INTERFACE, "DLL", lumivolIplDllBegin, lumivolIplDllEnd},
    {IDR_IMAGE_LIBRARY_KERNELS, "DLL", lumivolIplpxDllBegin, lumivolIplpxDllEnd},
    {IDB_SPLASH, "BITMAP", lumivolSplashBegin, lumivolSplashEnd},
    {IDI_PROGRAM, "ICON", lumivolProgramIconBegin, lumivolProgramIconEnd},
};

}  // namespace

bool FindBinaryResource(int number, const char* type, BinaryResource& resource)
{
    for (const Entry& entry : kEntries) {
        // Number and type must both match; a null `type` is ruled out before strcmp reads it and
        // finds nothing.
        if (entry.number == number && type && std::strcmp(entry.type, type) == 0) {
            resource.data = entry.begin;
            // `end` lies one past the last byte, so the difference is the exact size.
            resource.size = static_cast<std::size_t>(entry.end - entry.begin);
            return true;
        }
    }
    return false;
}

}  // namespace lumivol
