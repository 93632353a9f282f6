/*
 * Holds a fixed table of private tags and enters it into DCMTK's global dictionary once per
 * process. RegisterPrivateTags takes the write lock, has each row turned into a dictionary entry
 * and releases the lock, so readers that use the dictionary's lock see either none of the rows or
 * all of them.
 */
#include "common/dicom/PrivateDictionary.h"

#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace common {

const std::vector<PrivateTagRow>& PrivateTagRows()
{
    // Built on the first call, which C++ makes safe between threads, and kept until the process
    // ends, so callers may hold on to the reference.
    static const std::vector<PrivateTagRow> rows = {
        {0x0009, 0x0100, "LO", 1}, {0x0009, 0x0101, "IS", 1}, {0x0009, 0x1000, "LO", 1},
        {0x0009, 0x1004, "SH", 1},
        {0x0019, 0x0010, "LO", 1}, {0x0019, 0x1000, "LO", 1}, {0x0019, 0x1010, "DS", 1},
        {0x0019, 0x1011, "DS", 1}, {0x0019, 0x1012, "IS", 1}, {0x0019, 0x1020, "IS", 2},
        {0x0019, 0x1021, "DS", 2}, {0x0019, 0x1022, "DS", 1}, {0x0019, 0x1030, "DS", 2},
        {0x0019, 0x1031, "IS", 4}, {0x0019, 0x1033, "IS", 3}, {0x0019, 0x1040, "IS", 1},
        {0x0019, 0x1041, "IS", 1}, {0x0019, 0x1042, "IS", 1}, {0x0019, 0x1043, "IS", 1},
        {0x0019, 0x1050, "DS", 1}, {0x0019, 0x1051, "DS", 1}, {0x0019, 0x0020, "LO", 1},
        {0x0019, 0x2000, "LO", 1}, {0x0019, 0x2001, "LO", 1}, {0x0019, 0x2002, "ST", 1},
        {0x0021, 0x0010, "LO", 1}, {0x0021, 0x1000, "LO", 1}, {0x0021, 0x1010, "DS", 1},
        {0x0021, 0x1011, "IS", 1}, {0x0021, 0x1012, "DS", 25}, {0x0021, 0x1013, "DS", 1},
        {0x0021, 0x1014, "DS", 1}, {0x0021, 0x1015, "DS", 1}, {0x0021, 0x1016, "IS", 1},
        {0x0021, 0x1017, "IS", 1}, {0x0021, 0x1018, "IS", 1}, {0x0021, 0x1019, "DS", 1},
        {0x0021, 0x1020, "DS", 1}, {0x0021, 0x1021, "IS", 1}, {0x0021, 0x1022, "IS", 1},
        {0x0021, 0x1023, "IS", 1}, {0x0021, 0x1024, "IS", 1}, {0x0021, 0x1025, "IS", 1},
        {0x0021, 0x1026, "IS", 1}, {0x0021, 0x1027, "IS", 1}, {0x0021, 0x1028, "DS", 25},
        {0x0021, 0x1029, "IS", 1}, {0x0021, 0x1030, "IS", 1}, {0x0021, 0x1031, "IS", 1},
        {0x0021, 0x1032, "DS", 1}, {0x0021, 0x1033, "IS", 1}, {0x0021, 0x1034, "DS", 1},
        {0x0021, 0x1035, "IS", 1}, {0x0021, 0x1036, "IS", 1}, {0x0021, 0x1037, "IS", 1},
        {0x0021, 0x1038, "IS", 1},
        {0x0071, 0x1027, "OB", 1},
    };
    return rows;
}

namespace {

// DCMTK names an entry by the text it is given; ours carry none of their own, so
// each is named after its tag.
std::string entryName(const PrivateTagRow& row)
{
    // Both numbers have 16 bits and so print as exactly four hex digits: group 0x0019, element
    // 0x1010 gives "Private_0019_1010", 17 characters and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Private_%04x_%04x", row.group, row.element);
    return name;
}

void addRows(DcmDataDictionary& dictionary)
{
    for (const PrivateTagRow& row : PrivateTagRows()) {
        const std::string name = entryName(row);
        // The dictionary takes ownership of the entry. OFTrue makes the entry copy its strings,
        // which it needs because name dies at the end of each pass. The row's vm serves as both
        // minimum and maximum, so a row with 25 stands for exactly 25 values.
        dictionary.addEntry(new DcmDictEntry(row.group, row.element, DcmVR(row.vr), name.c_str(),
                                             row.vm, row.vm, nullptr, OFTrue, nullptr));
    }
}

}  // namespace

void RegisterPrivateTags()
{
    // Re-loading the dictionary on every receiver start would free entries that
    // another thread may be looking up; the rows never change, so once is enough.
    static std::once_flag registered;
    // A caller that arrives during the first registration waits for it, so on return the rows are
    // present whichever thread entered them.
    std::call_once(registered, [] {
        // The lock is not recursive: code running before wrunlock must work through this reference
        // and not lock dcmDataDict again.
        DcmDataDictionary& dictionary = dcmDataDict.wrlock();
        addRows(dictionary);
        dcmDataDict.wrunlock();
    });
}

}  // namespace common
