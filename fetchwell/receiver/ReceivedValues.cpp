/*
 * Turns elements of a received data set into the values the filing code works with, and adds a
 * private code derived from Modality. The repertoire is settled before Patient ID and Manufacturer
 * are read, because both are decoded with it; Modality and the series UID go through the default
 * one. A missing element does not stop the reading: the study date and the repertoire have
 * fallbacks. Only AddModalityCode changes the data set.
 */
#include "fetchwell/receiver/ReceivedValues.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicom/DatasetText.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcvrda.h>

using common::CDicomCharacterRepertoire;
using common::FindCharacterRepertoire;
using common::ReadElementText;
using common::g_pDicomCRDefault;

namespace fetchwell {

namespace {

// 5 March 2024 gives "20240305", since month and day are padded to two digits. A missing,
// unparsable or invalid date gives "00000", so the result is never empty.
QString StudyDateText(DcmDataset& dataset)
{
    OFString value;
    OFDate date;
    if (dataset.findAndGetOFString(DCM_StudyDate, value).bad()
        || DcmDate::getOFDateFromString(value, date).bad() || !date.isValid())
        return QStringLiteral("00000");
    return QString::asprintf("%d%02d%02d", int(date.getYear()), int(date.getMonth()), int(date.getDay()));
}

CDicomCharacterRepertoire* ObjectRepertoire(DcmDataset& dataset)
{
    QByteArray term;
    if (!ReadElementText(dataset, DCM_SpecificCharacterSet, 16, term) || term.isEmpty())
        term = "ISO_IR 100";
    CDicomCharacterRepertoire* repertoire = FindCharacterRepertoire(term);
    // The second fallback: a term was present, but no repertoire is registered for it.
    return repertoire ? repertoire : FindCharacterRepertoire("ISO_IR 100");
}

}  // namespace

ReceivedValues ReadReceivedValues(DcmDataset& dataset)
{
    ReceivedValues values;
    QByteArray modality;
    ReadElementText(dataset, DCM_Modality, 4, modality);
    values.isDx = g_pDicomCRDefault->Decode(modality) == QLatin1String("DX");
    values.repertoire = ObjectRepertoire(dataset);

    QByteArray patientId;
    QByteArray seriesUid;
    QByteArray manufacturer;
    ReadElementText(dataset, DCM_PatientID, 64, patientId);
    ReadElementText(dataset, DCM_SeriesInstanceUID, 64, seriesUid);
    const bool manufacturerReadable = ReadElementText(dataset, DCM_Manufacturer, 64, manufacturer);
    values.patientId = values.repertoire->Decode(patientId);
    values.seriesUid = g_pDicomCRDefault->Decode(seriesUid);
    const QString makerName = LoadFetchwellString(IDS_MAKER_NAME);
    // The readable flag is tested first, so a Manufacturer that could not be read never counts as
    // a match.
    values.fromMaker = manufacturerReadable
        && values.repertoire->Decode(manufacturer).compare(makerName, Qt::CaseInsensitive) == 0;
    values.studyDate = StudyDateText(dataset);
    ReadElementText(dataset, DCM_StationName, 16, values.stationName);
    return values;
}

void AddModalityCode(DcmDataset& dataset)
{
    const DcmTag modalityCode(0x0009, 0x0101);
    QByteArray code;
    // A value the object already carries is kept, whatever its Modality says.
    if (ReadElementText(dataset, modalityCode, 12, code) && !code.isEmpty())
        return;
    QByteArray modality;
    ReadElementText(dataset, DCM_Modality, 16, modality);
    // Compared as raw bytes, without a repertoire; another modality leaves the element as it was.
    if (modality == "CT")
        dataset.putAndInsertString(modalityCode, "1");
    else if (modality == "DX")
        dataset.putAndInsertString(modalityCode, "3");
}

}  // namespace fetchwell
