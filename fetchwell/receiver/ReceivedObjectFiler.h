#pragma once
// Files received objects below the receive root: checks that the data set is the one
// its command announced, adds the private stamps, converts Implicit VR objects (to
// JPEG Lossless where the compressor keeps every sample, else to Explicit VR), and
// writes the Part 10 file into <root>/<Patient ID>/<study date>/<series>/: in place of
// the file that holds the same SOP Instance UID, else under a name no file holds yet;
// after an association, announces the study in a study-state file.
//
// One filer serves one receiver thread: the generated series UID and the object
// sequence number of converted objects are kept from one object to the next.

#include "common/jpeg/LosslessJpegCompressor.h"
#include "fetchwell/receiver/FiledInstances.h"
#include "fetchwell/receiver/ObjectFiling.h"

namespace common {
class CDcmConv;
struct FileMetaRecord;
}  // namespace common

class DcmDataset;

namespace fetchwell {

struct ReceivedValues;

class ReceivedObjectFiler : public ObjectFiling {
public:
    explicit ReceivedObjectFiler(common::FrameCompressor compress = common::CompressFrameJpeg);

    FilingOutcome File(DicomMessage& message, int objectIndex, const QString& rootFolder) override;
    // A study-state entry (AddItem) in the root's "(ServerStatus)" folder.
    bool AnnounceStudy(const QString& rootFolder, const QString& study) override;

private:
    bool Convert(DcmDataset& dataset, const QByteArray& sopClass, common::FileMetaRecord& meta, ReceivedValues& values,
                 common::CDcmConv& conv, bool& compress);

    common::FrameCompressor m_compress;
    qint32 m_sequence = 0;
    bool m_sequenceStarted = false;
    QString m_generatedSeriesUid;
    FiledInstances m_filed;
};

// The data set's SOP Class and Instance UIDs equal the command's: empty when they do,
// else what differs.
QString IdentityMismatch(DcmDataset& dataset, const DicomCommand& command);

// true when the compressor gives back every sample of the object's Pixel Data: one
// sample of 16 bits allocated (at most 16 stored) a pixel, and exactly rows x columns
// x frames of them.
bool CompressesLosslessly(DcmDataset& dataset);

}  // namespace fetchwell
