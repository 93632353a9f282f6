/*
 * Adds up the bytes of selected data set values, a fixed text and the transfer syntax UID, and
 * stores the total as text in a private element. StampIntegrity drives the chain:
 * ComputeIntegrityStamp gathers the sum and IntegrityStampText narrows it. The sum reads the data
 * set as it stands, so the summed values need their final form before the stamp is made.
 */
#include "fetchwell/receiver/IntegrityStamp.h"

#include "common/dicom/DatasetText.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <cstring>

using common::ReadElementText;

namespace fetchwell {

namespace {

constexpr std::size_t kTextLimit = 1024;

quint64 ByteSum(const char* text, std::size_t length)
{
    quint64 sum = 0;
    // Without the cast, a byte such as 0xE9 would count as -23 instead of 233 where char is
    // signed.
    for (std::size_t i = 0; i < length && i < kTextLimit && text[i] != '\0'; ++i)
        sum += static_cast<unsigned char>(text[i]);
    return sum;
}

quint64 ElementSum(DcmDataset& dataset, const DcmTagKey& tag)
{
    QByteArray text;
    ReadElementText(dataset, tag, kTextLimit, text);
    return ByteSum(text.constData(), std::size_t(text.size()));
}

const char* TransferSyntaxUid(E_TransferSyntax transferSyntax)
{
    const DcmXfer xfer(transferSyntax);
    const char* uid = xfer.getXferID();
    return transferSyntax == EXS_Unknown || !uid || !*uid ? UID_LittleEndianImplicitTransferSyntax : uid;
}

}  // namespace

quint64 ComputeIntegrityStamp(DcmDataset& dataset, E_TransferSyntax writtenTransferSyntax)
{
    quint64 sum = 0;
    for (const DcmTagKey& tag : {DCM_PatientName, DCM_PatientBirthDate, DCM_ManufacturerModelName})
        sum += ElementSum(dataset, tag);
    sum += ByteSum(kIntegrityStampText, sizeof kIntegrityStampText - 1);
    sum += ElementSum(dataset, DCM_SourceApplicationEntityTitle);
    const char* transferSyntax = TransferSyntaxUid(writtenTransferSyntax);
    sum += ByteSum(transferSyntax, std::strlen(transferSyntax));
    for (const DcmTagKey& tag : {DCM_InstanceCreationDate, DCM_SOPInstanceUID, DCM_StudyDate, DCM_AcquisitionTime,
                                 DCM_Manufacturer, DCM_DerivationDescription, DCM_SoftwareVersions,
                                 DCM_DistanceSourceToDetector, DCM_DistanceSourceToPatient})
        sum += ElementSum(dataset, tag);
    return sum;
}

QByteArray IntegrityStampText(quint64 sum)
{
    // A sum of 3000 gives "3000", while 0x80000000 turns negative and gives "-2147483648".
    return QByteArray::number(qint32(quint32(sum & 0xFFFFFFFFu)));
}

bool StampIntegrity(DcmDataset& dataset, E_TransferSyntax writtenTransferSyntax)
{
    // The stamp element is not among the summed values, so stamping again with unchanged values
    // gives the same text.
    const QByteArray text = IntegrityStampText(ComputeIntegrityStamp(dataset, writtenTransferSyntax));
    return dataset.putAndInsertString(DcmTag(0x0009, 0x0100), text.constData(), OFTrue).good();
}

}  // namespace fetchwell
