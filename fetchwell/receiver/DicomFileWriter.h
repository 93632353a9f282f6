#pragma once
// Writes a DICOM Part 10 file: preamble, "DICM", meta information (the record's SOP
// Class and Instance UIDs, else the data set's (0008,0016) and (0008,0018); its
// transfer syntax; this receiver's implementation class UID and version name) and the
// data set in the record's transfer syntax (Explicit VR Little Endian when it has none).

#include "common/dicom/FileMetaRecord.h"

#include <QByteArray>
#include <QString>

#include <string>

class DcmDataset;

namespace fetchwell {

// The receiver as the implementation that wrote a file: a class UID below the
// organisation's UID root, and a version name whose first five characters Lumivol
// accepts as the family's own implementation in files without a Source Application
// Entity Title (what an archive hands back).
std::string ImplementationClassUid();
const char* ImplementationVersionName();

// Why a file was not written; nothing when it was.
struct FileWriting {
    QString failure;          // empty: every byte went out
    bool fileSystem = false;  // a write to the file failed (`failure` gives its error);
                              // else DCMTK could not encode the object (its condition text)
    bool Written() const { return failure.isEmpty(); }
};

// The whole file written to the open file `fd`, which the caller made (so that it
// decides how the file is created); `what` names the file in a failure. The data set
// stays the caller's.
FileWriting WriteDicomFile(int fd, const QString& what, const common::FileMetaRecord& meta, DcmDataset& dataset);
// The same file as bytes in memory, for a file written in one go with more after it.
FileWriting EncodeDicomFile(const common::FileMetaRecord& meta, DcmDataset& dataset, QByteArray& bytes);

}  // namespace fetchwell
