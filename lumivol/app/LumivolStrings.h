#pragma once

namespace lumivol {

// Numbers of Lumivol's own strings and carried resources.

enum LumivolStringId : unsigned {
    IDS_STARTUP_RESOURCE_MISSING = 116,  // "A required resource (pl) could not be loaded."
    IDS_STARTUP_ERROR_CAPTION = 117,     // "Lumivol Startup Error"
    IDS_RESOURCE_FIND_FAILED = 128,
    IDS_RESOURCE_FIND_CAPTION_PL1 = 129,
    IDS_RESOURCE_LOAD_FAILED = 130,
    IDS_RESOURCE_LOAD_CAPTION_PL1 = 131,
    IDS_RESOURCE_LOCK_FAILED = 132,
    IDS_RESOURCE_LOCK_CAPTION_PL1 = 133,
    IDS_RESOURCE_SIZE_FAILED = 134,
    IDS_RESOURCE_SIZE_CAPTION_PL1 = 135,
    IDS_RESOURCE_WRITE_FAILED = 136,
    IDS_RESOURCE_WRITE_CAPTION_PL1 = 137,
    IDS_RESOURCE_USE_FAILED = 138,
    IDS_RESOURCE_USE_CAPTION_PL1 = 139,
    IDS_RESOURCE_FIND_CAPTION_PL2 = 140,
    IDS_RESOURCE_LOAD_CAPTION_PL2 = 141,
    IDS_RESOURCE_LOCK_CAPTION_PL2 = 142,
    IDS_RESOURCE_SIZE_CAPTION_PL2 = 143,
    IDS_RESOURCE_WRITE_CAPTION_PL2 = 144,
    IDS_RESOURCE_USE_CAPTION_PL2 = 145,
    IDS_INCOMPATIBLE_LANGUAGE_DLL = 206,
};

// The two image-library files carried in the program, of resource type "DLL", the
// splash picture, of type "BITMAP", and the program icon, of type "ICON".
enum LumivolBinaryResourceId : int {
    IDI_PROGRAM = 133,
    IDB_SPLASH = 142,
    IDR_IMAGE_LIBRARY_INTERFACE = 144,  // "ipl.dll"
    IDR_IMAGE_LIBRARY_KERNELS = 145,    // "iplpx.dll"
};

}  // namespace lumivol
