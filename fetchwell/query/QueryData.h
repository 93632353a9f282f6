#pragma once
// What a query found: one record per study and one per series, copied by value. The
// texts keep at most the units of the fields they stand for (a study's names 511, a
// Patient ID 64, a Study Date 22, an Accession Number or Study ID 16, a UID 64, a
// Modality 16, a Series Number 12).

#include <QString>

#include <vector>

namespace fetchwell {

struct CQueryData {
    QString FirstName;
    QString LastName;
    QString PatientID;
    QString StudyDate;  // as received, normally YYYYMMDD
    QString AccessionNumber;
    QString StudyID;
    QString StudyInstanceUID;
};

struct CQueryDataSeries {
    QString StudyInstanceUID;  // of the study it was asked for: joins it to its CQueryData
    QString Modality;
    QString SeriesNumber;
    QString SeriesInstanceUID;
};

struct QueryResults {
    std::vector<CQueryData> studies;
    std::vector<CQueryDataSeries> series;
};

// Field sizes in UTF-16 units, the terminator of the fixed records included.
enum QueryFieldSize : int {
    kNameFieldSize = 512,
    kPatientIdFieldSize = 65,
    kStudyDateFieldSize = 23,
    kShortStringFieldSize = 17,
    kUidFieldSize = 65,
    kModalityFieldSize = 17,
    kSeriesNumberFieldSize = 13,
};

// The text cut to what a field of `size` units (terminator included) holds.
QString FitField(const QString& text, int size);

}  // namespace fetchwell
