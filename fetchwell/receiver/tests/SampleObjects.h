#pragma once
// Small CT and DX objects written with DCMTK for the receiver tests, and the helpers
// that read filed objects back.

#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class DcmDataset;

namespace fetchwell {

struct SampleObject {
    QByteArray modality = "CT";
    QByteArray sopClassUid = UID_CTImageStorage;
    QByteArray sopInstanceUid = "1.2.826.0.1.3680043.10.1321.7.1";
    QByteArray seriesUid = "1.2.826.0.1.3680043.10.1321.7";
    QByteArray patientId = "PID7";
    QByteArray patientName = "Doe^Jane";
    QByteArray studyDate = "20100315";
    QByteArray manufacturer = "Other Maker";
    QByteArray stationName = "ST1";
    QByteArray characterSet;  // none when empty
    int columns = 32;
    int rows = 24;
    int seed = 1;
};

// The object as a data set in memory.
std::unique_ptr<DcmDataset> MakeSampleDataset(const SampleObject& object);

// The data set encoded in the transfer syntax, as a peer sends it (no meta information).
QByteArray EncodeDataset(DcmDataset& dataset, E_TransferSyntax transferSyntax);

// The object's data set encoded in `transferSyntax` with its Pixel Data encapsulated
// whatever the syntax: an empty offset table, then `fragments`. DCMTK reads such an
// object whole also in a native syntax, but cannot write it there.
QByteArray EncodeWithEncapsulatedPixels(const SampleObject& object, E_TransferSyntax transferSyntax,
                                        const std::vector<QByteArray>& fragments);

// Writes the object as a Part 10 file in the transfer syntax (uncompressed ones only).
void WriteSampleObject(const QString& path, const SampleObject& object, E_TransferSyntax transferSyntax);

// The pixel samples that WriteSampleObject puts into an object.
std::vector<quint16> SamplePixels(const SampleObject& object);

// The 16-bit pixel samples of a file, decoded from any transfer syntax DCMTK knows.
std::vector<quint16> ReadPixels(const QString& path);

// The value of an element of a filed object as text; empty when absent.
QByteArray ReadValue(const QString& path, quint16 group, quint16 element);
E_TransferSyntax ReadTransferSyntax(const QString& path);

}  // namespace fetchwell
