#pragma once
// What the Part 10 writer puts into a file's meta information besides its own
// implementation UID and version name. An empty UID is taken from the data set's
// (0008,0016) or (0008,0018) when the file is written.

#include <dcmtk/dcmdata/dcxfer.h>

#include <string>

namespace common {

struct FileMetaRecord {
    std::string mediaStorageSopClassUid;
    std::string mediaStorageSopInstanceUid;  // at most 64 characters
    E_TransferSyntax transferSyntax = EXS_LittleEndianExplicit;
};

}  // namespace common
