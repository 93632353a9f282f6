/*
 * Reads and writes one patient entry as an XML element, with tables that tie child names to
 * members through member pointers. Load offers each child to the text, number, date and name
 * readers until one takes it, and a name that none knows is dropped. Save goes its own way: it
 * fixes the order of the children itself, weaving the tables' values between the two person names
 * and BirthDate. Absent children leave their members as they were, so the defaults set at
 * construction fill the gaps of a partial file.
 */
#include "common/records/DataPatient.h"

#include "common/xml/XmlNodes.h"
#include "common/xml/XmlValues.h"

namespace common {

namespace {

struct TextField {
    const char* name;
    QString CDataPatient::*member;
};

// Loading uses each row, but saving writes a row only where Save lists its name, so a new text
// needs both. The order here does not matter, because SaveTexts follows the order of its caller's
// list.
const TextField kTextFields[] = {
    {"ID", &CDataPatient::ID},
    {"AccessionNumber", &CDataPatient::AccessionNumber},
    {"Ethnicity", &CDataPatient::Ethnicity},
    {"Sex", &CDataPatient::Sex},
    {"Source", &CDataPatient::Source},
    {"Status", &CDataPatient::Status},
    {"Remarks", &CDataPatient::Remarks},
    {"Station", &CDataPatient::Station},
    {"Modality", &CDataPatient::Modality},
    {"ProcedureCode", &CDataPatient::ProcedureCode},
};

struct NumberField {
    const char* name;
    qint32 CDataPatient::*member;
};

// In the order they are written; NumberStudies is always written, the others when not 0.
const NumberField kNumberFields[] = {
    {"NumberStudies", &CDataPatient::NumberStudies},
    {"AcqMode", &CDataPatient::AcqMode},
    {"ExtCmd", &CDataPatient::ExtCmd},
    {"Projection", &CDataPatient::Projection},
};

struct DateField {
    const char* name;
    DateTimeValue CDataPatient::*member;
};

// Used for saving only. LoadDate names its dates itself, because EndDate is parsed differently,
// and BirthDate is absent here because Save writes it earlier, before Ethnicity.
const DateField kDateFields[] = {
    {"StartDate", &CDataPatient::StartDate},
    {"EndDate", &CDataPatient::EndDate},
    {"RecordDate", &CDataPatient::RecordDate},
};

// Sets a valid value to midnight and passes null and invalid ones through, so "05/06/1970 10:11"
// becomes 6 May 1970, 00:00.
DateTimeValue dateOnly(DateTimeValue value)
{
    if (value.status == DateTimeValue::Status::Valid)
        value.time = QTime(0, 0);
    return value;
}

// The form in which the record writes dates; a text in another form (as older
// software wrote "EndDate") is read in the user's locale.
DateTimeValue invariantThenUserDate(const QString& text)
{
    // The invariant form must be tried first, since some texts are dates in both forms:
    // "03/04/2010" is 4 March here but 3 April in a day-first locale.
    const DateTimeValue invariant = ParseInvariantDate(text);
    return invariant.status == DateTimeValue::Status::Valid ? invariant : ParseUserDate(text);
}

const QString kQuestionMark = QStringLiteral("?");

}  // namespace

CDataPatient::CDataPatient()
{
    elementName = QStringLiteral("Patient");
    PatientName.elementName = QStringLiteral("PatientName");
    // The person-name constructor sets "PatientName", so this member needs its own name.
    RefPhysicianName.elementName = QStringLiteral("RefPhysicianName");
    SetDefaults();
}

void CDataPatient::SetDefaults()
{
    ID.clear();
    // Reset also sets the character set to "?", the mark that Load looks for afterwards.
    PatientName.Reset();
    BirthDate = DateTimeValue::null();
    RefPhysicianName.Reset();
    Ethnicity.clear();
    Sex = QStringLiteral("O");
    Source = QStringLiteral("Manual");
    Status = QStringLiteral("Queued");
    Remarks.clear();
    NumberStudies = 0;
    StartDate = DateTimeValue::null();
    EndDate = DateTimeValue::null();
    RecordDate = DateTimeValue::null();
    Station.clear();
    Modality.clear();
    ProcedureCode.clear();
    AcqMode = 0;
    ExtCmd = 0;
    Projection = 0;
}

void CDataPatient::CopyFrom(const CDataPatient& other)
{
    // The assignment below overwrites the element name too, so it is kept aside and put back.
    const QString ownName = elementName;
    *this = other;
    elementName = ownName;
}

void CDataPatient::Load(XmlDocumentContext& context, const QDomElement& element)
{
    // Nothing is reset first, so a repeated child overwrites the earlier one: IDs "1" and then "2"
    // leave "2". Legacy name children and PatientName likewise take effect in document order.
    VisitXmlChildren(element, [&](const QString& name, const QDomNode& child) {
        LoadText(name, child) || LoadNumber(name, child) || LoadDate(name, child) || LoadName(context, name, child);
    });
    // "?" is still here only when no PatientName element was read or when the file itself holds
    // "?". An element without a character set has left it empty, and it stays so.
    if (PatientName.CharacterSet == kQuestionMark)
        PatientName.CharacterSet = QStringLiteral("ISO_IR 100");
    // Must follow the patient's replacement, or the physician could be given "?" in turn.
    if (RefPhysicianName.CharacterSet == kQuestionMark)
        RefPhysicianName.CharacterSet = PatientName.CharacterSet;
}

bool CDataPatient::LoadText(const QString& name, const QDomNode& child)
{
    for (const TextField& field : kTextFields) {
        if (name == QLatin1String(field.name)) {
            this->*field.member = GetXmlNodeText(child);
            return true;
        }
    }
    return false;
}

bool CDataPatient::LoadNumber(const QString& name, const QDomNode& child)
{
    for (const NumberField& field : kNumberFields) {
        if (name == QLatin1String(field.name)) {
            // Unreadable text counts as 0 and trailing characters are ignored: "abc" gives 0, "
            // 12x" gives 12.
            this->*field.member = XmlTextToInt(GetXmlNodeText(child));
            return true;
        }
    }
    return false;
}

// A text that does not parse is stored as an invalid value, not as null, so Save still writes an
// element for it, an empty one.
bool CDataPatient::LoadDate(const QString& name, const QDomNode& child)
{
    const QString text = GetXmlNodeText(child);
    if (name == QLatin1String("BirthDate"))
        BirthDate = dateOnly(ParseInvariantDate(text));
    else if (name == QLatin1String("StartDate"))
        StartDate = ParseInvariantDate(text);
    else if (name == QLatin1String("RecordDate"))
        RecordDate = ParseInvariantDate(text);
    else if (name == QLatin1String("EndDate"))
        EndDate = invariantThenUserDate(text);
    else
        return false;
    return true;
}

// Legacy children fill only the single-byte group and leave the character set alone. The text of
// "ReferringPhysician" is not split: all of it becomes the given name.
bool CDataPatient::LoadName(XmlDocumentContext& context, const QString& name, const QDomNode& child)
{
    if (name == QLatin1String("PatientName"))
        PatientName.Load(context, child.toElement());
    else if (name == QLatin1String("RefPhysicianName"))
        RefPhysicianName.Load(context, child.toElement());
    else if (name == QLatin1String("LastName"))
        PatientName.SingleByte.FamilyName = GetXmlNodeText(child);
    else if (name == QLatin1String("FirstName"))
        PatientName.SingleByte.GivenName = GetXmlNodeText(child);
    else if (name == QLatin1String("MiddleName"))
        PatientName.SingleByte.MiddleName = GetXmlNodeText(child);
    else if (name == QLatin1String("ReferringPhysician"))
        RefPhysicianName.SingleByte.GivenName = GetXmlNodeText(child);
    else
        return false;
    return true;
}

void CDataPatient::SaveTexts(XmlDocumentContext& context, const QDomElement& element,
                             std::initializer_list<const char*> names)
{
    // The outer loop runs over the caller's names, which makes their order the order in the file.
    // An emptied text is skipped, so an empty Sex comes back as "O" when a fresh record loads the
    // result.
    for (const char* name : names) {
        for (const TextField& field : kTextFields) {
            if (qstrcmp(name, field.name) == 0 && !(this->*field.member).isEmpty())
                AddXmlTextElement(context, QLatin1String(field.name), this->*field.member, element);
        }
    }
}

void CDataPatient::Save(XmlDocumentContext& context, QDomNode parent)
{
    const QDomElement element = AddXmlTextElement(context, elementName, nullptr, parent);
    SaveTexts(context, element, {"ID"});
    // A name that has only a character set counts as empty, so that set is not written.
    if (!PatientName.IsEmpty())
        PatientName.SaveElement(context, element, QStringLiteral("PatientName"));
    SaveTexts(context, element, {"AccessionNumber"});
    if (BirthDate.status != DateTimeValue::Status::Null)
        AddXmlDateElement(context, QStringLiteral("BirthDate"), BirthDate, element);
    SaveTexts(context, element, {"Ethnicity"});
    if (!RefPhysicianName.IsEmpty())
        RefPhysicianName.SaveElement(context, element, QStringLiteral("RefPhysicianName"));
    SaveTexts(context, element, {"Sex", "Source", "Status", "Remarks"});
    for (const DateField& field : kDateFields) {
        if ((this->*field.member).status != DateTimeValue::Status::Null)
            AddXmlDateElement(context, QLatin1String(field.name), this->*field.member, element);
    }
    SaveTexts(context, element, {"Station", "Modality", "ProcedureCode"});
    for (const NumberField& field : kNumberFields) {
        const qint32 value = this->*field.member;
        // Negative values are written as their unsigned equivalent and read back unchanged: -1
        // becomes 4294967295, then -1 again.
        if (value != 0 || field.member == &CDataPatient::NumberStudies)
            AddXmlUIntElement(context, QLatin1String(field.name), static_cast<quint32>(value), element);
    }
}

}  // namespace common
