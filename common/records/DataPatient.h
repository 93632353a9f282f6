#pragma once
// One patient and study entry of a workstation's work list: identification, person
// names with their component groups, dates, the referring physician, and the entry's
// source, status and acquisition settings. Element name "Patient".
//
// Dates are written in the invariant short form, so the time of day is not kept.
// Older files name the patient with "LastName", "FirstName" and "MiddleName" and the
// physician with "ReferringPhysician"; these are read into the single-byte groups
// but never written.

#include "common/app/DateHelpers.h"
#include "common/records/DataPersonName.h"
#include "common/xml/PersistObject.h"

#include <QString>
#include <QtGlobal>

namespace common {

class CDataPatient : public CPersistObject {
public:
    CDataPatient();

    // The defaults; AccessionNumber keeps its value.
    void SetDefaults() override;
    // After the children: a PatientName character set "?" becomes "ISO_IR 100", then
    // a RefPhysicianName character set "?" becomes the patient's.
    void Load(XmlDocumentContext& context, const QDomElement& element) override;
    void Save(XmlDocumentContext& context, QDomNode parent) override;
    // Copies every value; the element name stays.
    virtual void CopyFrom(const CDataPatient& other);

    QString ID;
    CDataPersonName PatientName;  // element "PatientName"
    QString AccessionNumber;
    DateTimeValue BirthDate;
    CDataPersonName RefPhysicianName;  // element "RefPhysicianName"
    QString Ethnicity;
    QString Sex;     // default "O"
    QString Source;  // default "Manual"
    QString Status;  // default "Queued"
    QString Remarks;
    qint32 NumberStudies = 0;
    DateTimeValue StartDate;
    DateTimeValue EndDate;
    DateTimeValue RecordDate;
    QString Station;
    QString Modality;
    QString ProcedureCode;
    qint32 AcqMode = 0;
    qint32 ExtCmd = 0;
    qint32 Projection = 0;

private:
    bool LoadText(const QString& name, const QDomNode& child);
    bool LoadNumber(const QString& name, const QDomNode& child);
    bool LoadDate(const QString& name, const QDomNode& child);
    bool LoadName(XmlDocumentContext& context, const QString& name, const QDomNode& child);
    void SaveTexts(XmlDocumentContext& context, const QDomElement& element, std::initializer_list<const char*> names);
};

}  // namespace common
