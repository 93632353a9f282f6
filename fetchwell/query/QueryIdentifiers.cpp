/*
 * Translates between the query's plain records and DICOM datasets, without any state of its own.
 * Criteria are encoded to bytes and stored with Put. Response values take the opposite path:
 * ValueBytes cuts out the stored bytes, a repertoire decodes them, and FitField limits the decoded
 * text. The study level encodes with the repertoire that the request names in its Specific
 * Character Set, while the series level uses the default repertoire and names none.
 */
#include "fetchwell/query/QueryIdentifiers.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicomtext/PersonNameComponents.h"
#include "common/records/DataPersonName.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>

#include <algorithm>

using common::BuildNameQueryValue;
using common::CDataPersonName;
using common::CDicomCharacterRepertoire;
using common::ClearPersonNameComponents;
using common::FindCharacterRepertoire;
using common::ParsePersonName;
using common::PersonNameComponents;
using common::SetNameGroup;
using common::g_pDicomCRDefault;

namespace fetchwell {

namespace {

// An empty value still inserts the element with zero length. In a C-FIND request that matches
// everything and asks the peer to return the attribute.
void Put(DcmDataset& dataset, const DcmTagKey& tag, const QByteArray& value)
{
    dataset.putAndInsertOFStringArray(tag, OFString(value.constData(), size_t(value.size())));
}

// How DCMTK normalises each value of a VR when it hands out its values.
enum class Trim { kTrailing, kBothEnds };

// Names, dates and times keep their leading spaces: " DOE " as PN becomes " DOE", while " CT " as
// CS becomes "CT".
Trim TrimOf(DcmEVR vr)
{
    switch (vr) {
    case EVR_PN:
    case EVR_DA:
    case EVR_TM:
    case EVR_DT:
        return Trim::kTrailing;
    default:
        return Trim::kBothEnds;
    }
}

QByteArray Trimmed(const char* begin, const char* end, Trim trim)
{
    // NUL counts as padding because DICOM pads a UID of odd length with one: "1.2.3" is stored as
    // six bytes.
    const auto padding = [](char c) { return c == ' ' || c == '\0'; };
    // The end goes first. A value of padding alone is used up here, begin meets end, and the
    // second loop does not run.
    while (end > begin && padding(end[-1]))
        --end;
    while (trim == Trim::kBothEnds && begin < end && padding(*begin))
        ++begin;
    return QByteArray(begin, int(end - begin));
}

// The values as stored, each without its padding and joined by backslashes, at most
// `maxBytes` of them; empty when absent. Taken value by value from the stored bytes:
// fetching every value through DCMTK costs time in the square of their number.
QByteArray ValueBytes(const DcmDataset* dataset, const DcmTagKey& tag, int maxBytes)
{
    DcmElement* element = nullptr;
    // The cast is needed because DCMTK's lookup is not const; nothing is changed. The element
    // found still belongs to the dataset, so it is not deleted here.
    if (!dataset || const_cast<DcmDataset*>(dataset)->findAndGetElement(tag, element).bad() || !element)
        return QByteArray();
    char* stored = nullptr;
    Uint32 length = 0;
    // DCMTK hands out a null pointer for an element of zero length, so an empty value and an
    // absent one look the same to the callers.
    if (element->getString(stored, length).bad() || !stored)
        return QByteArray();
    const Trim trim = TrimOf(element->ident());
    // The end comes from the stored length, not from a terminator, so a NUL used as padding does
    // not cut off the values behind it.
    const char* const end = stored + length;
    QByteArray values;
    for (const char* value = stored;;) {
        const char* const next = std::find(value, end, '\\');
        values += Trimmed(value, next, trim);
        // Stops once the limit is passed, so a huge value is not walked to its end. With a limit
        // of 3, "AB\CD\EF" is collected up to "AB\CD", and the final cut leaves "AB\".
        if (next == end || values.size() > maxBytes)
            break;
        values += '\\';
        value = next + 1;
    }
    return values.left(maxBytes);
}

QString Text(const DcmDataset* dataset, const DcmTagKey& tag, int maxBytes,
             const CDicomCharacterRepertoire& repertoire, int fieldSize)
{
    // Two limits in different units: maxBytes applies to the stored bytes before decoding,
    // fieldSize to the UTF-16 units after it.
    return FitField(repertoire.Decode(ValueBytes(dataset, tag, maxBytes)), fieldSize);
}

QByteArray NameQueryValue(const StudyKeys& keys, const CDicomCharacterRepertoire& repertoire, int nameGroup)
{
    PersonNameComponents name;
    ClearPersonNameComponents(name);
    // Named locals, because SetNameGroup gets pointers into these strings and they must outlive
    // the call.
    const std::u16string given = keys.firstName.toStdU16String();
    const std::u16string family = keys.lastName.toStdU16String();
    SetNameGroup(name, nameGroup, given.c_str(), u"", family.c_str(), u"", u"");
    QByteArray value;
    // An empty name matches every patient, so a name that cannot be encoded leaves the query to
    // its other criteria.
    if (BuildNameQueryValue(value, name, repertoire, nameGroup) != 0)
        return QByteArray();
    return value;
}

}  // namespace

std::unique_ptr<DcmDataset> BuildStudyIdentifier(const StudyKeys& keys, const CDicomCharacterRepertoire& repertoire,
                                                 int nameGroup)
{
    auto identifier = std::make_unique<DcmDataset>();
    Put(*identifier, DCM_SpecificCharacterSet, repertoire.GetName());
    // Both ends are required, so no open range is sent. Two dates such as 20240101 and 20240131
    // give 17 characters, within the cut at 20.
    if (!keys.fromDate.isEmpty() && !keys.toDate.isEmpty())
        Put(*identifier, DCM_StudyDate, (keys.fromDate + QLatin1Char('-') + keys.toDate).toLatin1().left(20));
    Put(*identifier, DCM_AccessionNumber, repertoire.Encode(keys.accessionNumber));
    Put(*identifier, DCM_QueryRetrieveLevel, "STUDY");
    Put(*identifier, DCM_PatientName, NameQueryValue(keys, repertoire, nameGroup));
    Put(*identifier, DCM_PatientID, repertoire.Encode(keys.patientId));
    Put(*identifier, DCM_StudyInstanceUID, QByteArray());
    Put(*identifier, DCM_StudyID, repertoire.Encode(keys.studyId));
    return identifier;
}

std::unique_ptr<DcmDataset> BuildSeriesIdentifier(const QString& modality, const QString& studyUid)
{
    auto identifier = std::make_unique<DcmDataset>();
    Put(*identifier, DCM_QueryRetrieveLevel, "SERIES");
    // An empty modality becomes an empty element, which matches series of every modality.
    Put(*identifier, DCM_Modality, g_pDicomCRDefault->Encode(modality));
    Put(*identifier, DCM_StudyInstanceUID, g_pDicomCRDefault->Encode(studyUid));
    Put(*identifier, DCM_SeriesInstanceUID, QByteArray());
    Put(*identifier, DCM_SeriesNumber, QByteArray());
    return identifier;
}

const CDicomCharacterRepertoire* ResponseRepertoire(const DcmDataset* identifier)
{
    // A null dataset also ends up here with an empty name, so a response without an identifier
    // gets ISO_IR 100.
    QByteArray name = ValueBytes(identifier, DCM_SpecificCharacterSet, 16);
    if (name.isEmpty())
        name = "ISO_IR 100";
    if (const CDicomCharacterRepertoire* repertoire = FindCharacterRepertoire(name))
        return repertoire;
    return FindCharacterRepertoire("ISO_IR 100");
}

CQueryData StudyFromResponse(const DcmDataset* identifier, const CDicomCharacterRepertoire& repertoire)
{
    CQueryData study;
    // The 768 bytes limit the whole value with all its groups; the 511 units further down apply to
    // the first and last name separately.
    const QString value = repertoire.Decode(ValueBytes(identifier, DCM_PatientName, 768));
    PersonNameComponents components;
    ClearPersonNameComponents(components);
    ParsePersonName(repertoire, value, &components);  // a faulty name still shows what it holds
    CDataPersonName name;
    name.SetGroups(components);
    // Only there to receive the middle name, for which the record has no field.
    QString middle;
    name.GetNameParts(study.FirstName, middle, study.LastName);
    study.FirstName = FitField(study.FirstName, kNameFieldSize);
    study.LastName = FitField(study.LastName, kNameFieldSize);
    study.PatientID = Text(identifier, DCM_PatientID, 64, repertoire, kPatientIdFieldSize);
    study.StudyID = Text(identifier, DCM_StudyID, 16, repertoire, kShortStringFieldSize);
    study.AccessionNumber = Text(identifier, DCM_AccessionNumber, 16, repertoire, kShortStringFieldSize);
    study.StudyInstanceUID = Text(identifier, DCM_StudyInstanceUID, 64, *g_pDicomCRDefault, kUidFieldSize);
    study.StudyDate = Text(identifier, DCM_StudyDate, 22, *g_pDicomCRDefault, kStudyDateFieldSize);
    return study;
}

CQueryDataSeries SeriesFromResponse(const DcmDataset* identifier, const QString& studyUid)
{
    CQueryDataSeries series;
    series.StudyInstanceUID = studyUid;
    series.Modality = Text(identifier, DCM_Modality, 16, *g_pDicomCRDefault, kModalityFieldSize);
    series.SeriesNumber = Text(identifier, DCM_SeriesNumber, 12, *g_pDicomCRDefault, kSeriesNumberFieldSize);
    series.SeriesInstanceUID = Text(identifier, DCM_SeriesInstanceUID, 64, *g_pDicomCRDefault, kUidFieldSize);
    return series;
}

}  // namespace fetchwell
