#pragma once
// The identifiers of the query's C-FIND requests and the records made from the
// responses' identifiers.

#include "fetchwell/query/QueryData.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

class DcmDataset;

namespace fetchwell {

// The study-level criteria as the client has them.
struct StudyKeys {
    QString lastName;
    QString firstName;
    QString patientId;
    QString accessionNumber;
    QString studyId;
    QString fromDate;  // YYYYMMDD
    QString toDate;
};

// Specific Character Set (the repertoire's name), Study Date "from-to" (left out when
// either date is empty), Accession Number, level "STUDY", Patient's Name (the name
// query value of the group; empty when it cannot be encoded), Patient ID, an empty
// Study Instance UID and Study ID.
std::unique_ptr<DcmDataset> BuildStudyIdentifier(const StudyKeys& keys, const common::CDicomCharacterRepertoire& repertoire,
                                                 int nameGroup);
// Level "SERIES", Modality (the filter, or empty), the Study Instance UID, an empty
// Series Instance UID (universal matching: "*" is no wildcard for a UID) and an
// empty Series Number.
std::unique_ptr<DcmDataset> BuildSeriesIdentifier(const QString& modality, const QString& studyUid);

// The repertoire that a response's Specific Character Set names: "ISO_IR 100" for a
// missing or empty value and for a name without a repertoire.
const common::CDicomCharacterRepertoire* ResponseRepertoire(const DcmDataset* identifier);

// A study from a pending response: the names through the preferred non-empty group,
// texts with the response's repertoire, UID and date with the default repertoire.
CQueryData StudyFromResponse(const DcmDataset* identifier, const common::CDicomCharacterRepertoire& repertoire);
// A series from a pending response; its Study Instance UID is the one asked for.
CQueryDataSeries SeriesFromResponse(const DcmDataset* identifier, const QString& studyUid);

}  // namespace fetchwell
