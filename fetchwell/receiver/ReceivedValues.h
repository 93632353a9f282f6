#pragma once
// The values of a received object that decide where and how it is filed.

#include <QByteArray>
#include <QString>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

class DcmDataset;

namespace fetchwell {

struct ReceivedValues {
    bool isDx = false;              // Modality is exactly "DX"
    QString patientId;              // decoded with the object's repertoire
    QString studyDate;              // "%d%02d%02d", or "00000" when missing or unreadable
    QString seriesUid;              // decoded with the default repertoire
    common::CDicomCharacterRepertoire* repertoire = nullptr;  // of (0008,0005); "ISO_IR 100" when unknown
    bool fromMaker = false;         // Manufacturer readable and equal to the maker's name, any case
    QByteArray stationName;         // 8-bit, for the generated series UID
};

ReceivedValues ReadReceivedValues(DcmDataset& dataset);

// Adds the private modality code (0009,0101): 1 for CT, 3 for DX, when the object has
// no usable value for it.
void AddModalityCode(DcmDataset& dataset);

}  // namespace fetchwell
