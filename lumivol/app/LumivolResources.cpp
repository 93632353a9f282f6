/*
 * Holds the program's version values and English texts as constant arrays and hands them out
 * through a single table. The version macros feed both the readable text and the numeric fields,
 * so the two agree. The table takes its counts from the arrays themselves, so a new entry needs no
 * other change here.
 */
#include "lumivol/app/LumivolResources.h"

#include "lumivol/app/LumivolStrings.h"

#include "common/dicomtext/PersonNameStrings.h"

namespace lumivol {

namespace {

// The # operator does not expand its argument, so this macro alone would yield the name
// LUMIVOL_VERSION_MAJOR. Going through LUMIVOL_STR expands it to its number first.
#define LUMIVOL_STR2(x) #x
#define LUMIVOL_STR(x) LUMIVOL_STR2(x)
#define LUMIVOL_VERSION_TEXT                                                                             \
    LUMIVOL_STR(LUMIVOL_VERSION_MAJOR) "." LUMIVOL_STR(LUMIVOL_VERSION_MINOR) "." LUMIVOL_STR(          \
        LUMIVOL_VERSION_PATCH) "." LUMIVOL_STR(LUMIVOL_VERSION_TWEAK)

const NorvaneVersionValue kVersionValues[] = {
    {"CompanyName", "Norvane"},
    {"FileDescription", "Lumivol"},
    {"FileVersion", LUMIVOL_VERSION_TEXT},
    {"InternalName", "Lumivol"},
    {"OriginalFilename", "lumivol"},
    {"ProductName", "Lumivol"},
    {"ProductVersion", LUMIVOL_VERSION_TEXT},
};

// Both library files share the failure texts, while the captions differ by file: PL1 for
// "ipl.dll", PL2 for "iplpx.dll". The language DLL text has three %s places, in the order DLL, its
// version, application version; an edit must keep their number and order.
const NorvaneStringEntry kStrings[] = {
    {IDS_STARTUP_RESOURCE_MISSING, "A required resource (pl) could not be loaded."},
    {IDS_STARTUP_ERROR_CAPTION, "Lumivol Startup Error"},
    {IDS_RESOURCE_FIND_FAILED, "Cannot find a required resource"},
    {IDS_RESOURCE_FIND_CAPTION_PL1, "Resource Load Error (FR_PL1)"},
    {IDS_RESOURCE_LOAD_FAILED, "Cannot load a required resource"},
    {IDS_RESOURCE_LOAD_CAPTION_PL1, "Resource Load Error (LR_PL1)"},
    {IDS_RESOURCE_LOCK_FAILED, "Cannot lock a required resource"},
    {IDS_RESOURCE_LOCK_CAPTION_PL1, "Resource Load Error (Lk_PL1)"},
    {IDS_RESOURCE_SIZE_FAILED, "Cannot read a required resource"},
    {IDS_RESOURCE_SIZE_CAPTION_PL1, "Resource Load Error (RS_PL1)"},
    {IDS_RESOURCE_WRITE_FAILED, "Cannot install a required resource"},
    {IDS_RESOURCE_WRITE_CAPTION_PL1, "Resource Load Error (FC_PL1)"},
    {IDS_RESOURCE_USE_FAILED, "Cannot use a required resource"},
    {IDS_RESOURCE_USE_CAPTION_PL1, "Resource Load Error (LL_PL1)"},
    {IDS_RESOURCE_FIND_CAPTION_PL2, "Resource Load Error (FR_PL2)"},
    {IDS_RESOURCE_LOAD_CAPTION_PL2, "Resource Load Error (LR_PL2)"},
    {IDS_RESOURCE_LOCK_CAPTION_PL2, "Resource Load Error (Lk_PL2)"},
    {IDS_RESOURCE_SIZE_CAPTION_PL2, "Resource Load Error (RS_PL2)"},
    {IDS_RESOURCE_WRITE_CAPTION_PL2, "Resource Load Error (FC_PL2)"},
    {IDS_RESOURCE_USE_CAPTION_PL2, "Resource Load Error (LL_PL2)"},
    {IDS_INCOMPATIBLE_LANGUAGE_DLL,
     "The language DLL specified below is not compatible with the Lumivol application.  All strings will be in "
     "English.\n\tLanguage DLL: %s\n\tLanguage Version: %s\n\tApplication Version: %s"},
    NORVANE_PERSON_NAME_STRINGS
};

// The values are matched to the fields by position, so their order must stay. With seven version
// values the first count comes to 7.
const NorvaneResourceTable kTable = {
    1,
    {LUMIVOL_VERSION_MAJOR, LUMIVOL_VERSION_MINOR, LUMIVOL_VERSION_PATCH, LUMIVOL_VERSION_TWEAK},
    1,
    kVersionValues,
    sizeof kVersionValues / sizeof kVersionValues[0],
    kStrings,
    sizeof kStrings / sizeof kStrings[0],
};

}  // namespace

// The table has static storage, so the pointer stays valid after the call and the caller must not
// free it.
const NorvaneResourceTable* LumivolResourceTable()
{
    return &kTable;
}

}  // namespace lumivol
