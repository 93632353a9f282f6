// The patient record: its XML text, the legacy and duplicate children it reads, the
// character-set rule after a load, dates in two locales, and copying.

#include "RecordXml.h"

#include "common/app/ExceptionEx.h"
#include "common/records/DataPatient.h"
#include "testsupport/TestSupport.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

using common::CDataPatient;
using common::CExceptionEx;
using common::DateTimeValue;

namespace {

// The exact text that fullPatient must produce. It fixes the order of the children and shows the
// conversions: -1 studies appear as 4294967295, "&" is escaped, and dates lose their time. ExtCmd
// is absent because it is 0, and the ideographic group because it is empty.
const char kFullPatient[] =
    "<Root>\n\t<Patient>\n\t<ID>P1</ID>\n\t<PatientName>\n\t<SingleByte>\n\t<GivenName>John</GivenName>\n\t<FamilyName>"
    "Smith</FamilyName></SingleByte>\n\t<Phonetic>\n\t<FamilyName>Sumisu</FamilyName></Phonetic>\n\t<CharacterSet>"
    "ISO_IR 192</CharacterSet></PatientName>\n\t<AccessionNumber>A7</AccessionNumber>\n\t<BirthDate>05/06/1970"
    "</BirthDate>\n\t<Ethnicity>E</Ethnicity>\n\t<RefPhysicianName>\n\t<SingleByte>\n\t<GivenName>Who</GivenName>"
    "</SingleByte>\n\t<CharacterSet>ISO_IR 192</CharacterSet></RefPhysicianName>\n\t<Sex>M</Sex>\n\t<Source>"
    "Worklist</Source>\n\t<Status>Done</Status>\n\t<Remarks>r &amp; s</Remarks>\n\t<StartDate>03/15/2010</StartDate>"
    "\n\t<EndDate>03/04/2010</EndDate>\n\t<RecordDate>03/16/2010</RecordDate>\n\t<Station>S1</Station>\n\t<Modality>"
    "CT</Modality>\n\t<ProcedureCode>PC</ProcedureCode>\n\t<NumberStudies>4294967295</NumberStudies>\n\t<AcqMode>2"
    "</AcqMode>\n\t<Projection>3</Projection></Patient></Root>";

DateTimeValue at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return DateTimeValue::valid(QDate(year, month, day), QTime(hour, minute));
}

// Sets every value except ExtCmd, which stays 0 to show that a zero number is left out. A change
// here needs the same change in kFullPatient.
CDataPatient fullPatient()
{
    CDataPatient p;
    p.ID = "P1";
    p.PatientName.SingleByte.FamilyName = "Smith";
    p.PatientName.SingleByte.GivenName = "John";
    p.PatientName.Phonetic.FamilyName = "Sumisu";
    p.PatientName.CharacterSet = "ISO_IR 192";
    p.AccessionNumber = "A7";
    p.BirthDate = at(1970, 5, 6);
    p.Ethnicity = "E";
    p.RefPhysicianName.SingleByte.GivenName = "Who";
    p.RefPhysicianName.CharacterSet = "ISO_IR 192";
    p.Sex = "M";
    p.Source = "Worklist";
    p.Status = "Done";
    p.Remarks = "r & s";
    // The times of day are set on purpose: the golden text has only the dates.
    p.StartDate = at(2010, 3, 15, 14, 30);
    p.EndDate = at(2010, 3, 4, 9, 0);
    p.RecordDate = at(2010, 3, 16);
    p.Station = "S1";
    p.Modality = "CT";
    p.ProcedureCode = "PC";
    // A negative count checks the unsigned form in the file.
    p.NumberStudies = -1;
    p.AcqMode = 2;
    p.Projection = 3;
    return p;
}

// The children go in as raw XML without escaping, so a case has to supply well-formed markup.
QString patientXml(const char* children)
{
    return QStringLiteral("<Root><Patient>%1</Patient></Root>").arg(QString::fromUtf8(children));
}

// The user's locale for the duration of a scope.
class LocaleScope {
public:
    // With a null name setlocale only reports the current locale. The result is copied into a
    // string because a later setlocale call may overwrite the text it points to.
    explicit LocaleScope(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        // A locale that is not installed gives null and leaves the current one in force, so tests
        // ask active() before they rely on it.
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active;
};

}  // namespace

TEST(DataPatient, FreshAndFullRecordsSaveTheirGoldenText)
{
    // Of a fresh record only the three default texts and the study count reach the file. The "?"
    // character sets do not, because both names are empty.
    CDataPatient fresh;
    EXPECT_EQ(savedUnder("Root", fresh), "<Root>\n\t<Patient>\n\t<Sex>O</Sex>\n\t<Source>Manual</Source>\n\t<Status>"
                                         "Queued</Status>\n\t<NumberStudies>0</NumberStudies></Patient></Root>");
    EXPECT_EQ(fresh.BirthDate.status, DateTimeValue::Status::Null);

    CDataPatient full = fullPatient();
    EXPECT_EQ(savedUnder("Root", full), QLatin1String(kFullPatient));

    CDataPatient copy;
    // A different element name shows that CopyFrom brings the values over but not the name.
    copy.elementName = "Entry";
    copy.CopyFrom(full);
    EXPECT_EQ(copy.elementName, "Entry");
    // Renamed so that the copy can be compared with the same golden text.
    copy.elementName = "Patient";
    EXPECT_EQ(savedUnder("Root", copy), QLatin1String(kFullPatient));

    // Starts from a filled record, because only there can a reset show which values it clears and
    // which it keeps.
    full.SetDefaults();
    EXPECT_EQ(full.AccessionNumber, "A7");
    EXPECT_TRUE(full.ID.isEmpty());
    EXPECT_EQ(full.PatientName.CharacterSet, "?");
}

TEST(DataPatient, LoadFixturesSavedAgain)
{
    struct Case {
        const char* name;
        const char* children;
        const char* saved;  // the children written after the loaded record's ID ... NumberStudies
    };
    // What a record writes for Sex, Source and Status when the file sets none of them. "%D" in a
    // case's expected text stands for this block.
    const char* defaults = "\n\t<Sex>O</Sex>\n\t<Source>Manual</Source>\n\t<Status>Queued</Status>";
    // Names must match in case, so "id" and "SEX" are ignored. Legacy names that follow
    // PatientName replace its single-byte texts but keep its character set, which the physician
    // then takes over. A PatientName without a character set leaves it empty, and the physician's
    // "?" turns into that empty text, so neither is written. Among the numbers, -2 is written as
    // 4294967294 and "abc" is read as 0 and so left out. The date "garbage" is saved as an empty
    // element.
    const Case cases[] = {
        {"duplicates", "<ID>1</ID><Sex>F</Sex><ID>2</ID>",
         "\n\t<ID>2</ID>\n\t<Sex>F</Sex>\n\t<Source>Manual</Source>\n\t<Status>Queued</Status>"
         "\n\t<NumberStudies>0</NumberStudies>"},
        {"another order", "<NumberStudies>3</NumberStudies><Modality>CT</Modality><ID>9</ID>",
         "\n\t<ID>9</ID>%D\n\t<Modality>CT</Modality>\n\t<NumberStudies>3</NumberStudies>"},
        {"names in other case", "<id>x</id><SEX>F</SEX><patientname><SingleByte><FamilyName>x</FamilyName>"
                                "</SingleByte></patientname>",
         "%D\n\t<NumberStudies>0</NumberStudies>"},
        {"legacy names after PatientName",
         "<PatientName><SingleByte><FamilyName>Old</FamilyName><GivenName>G</GivenName></SingleByte>"
         "<CharacterSet>ISO_IR 192</CharacterSet></PatientName><LastName>New</LastName><FirstName>F</FirstName>"
         "<MiddleName>M</MiddleName><ReferringPhysician>Doc</ReferringPhysician>",
         "\n\t<PatientName>\n\t<SingleByte>\n\t<GivenName>F</GivenName>\n\t<MiddleName>M</MiddleName>\n\t<FamilyName>"
         "New</FamilyName></SingleByte>\n\t<CharacterSet>ISO_IR 192</CharacterSet></PatientName>\n\t<RefPhysicianName>"
         "\n\t<SingleByte>\n\t<GivenName>Doc</GivenName></SingleByte>\n\t<CharacterSet>ISO_IR 192</CharacterSet>"
         "</RefPhysicianName>%D\n\t<NumberStudies>0</NumberStudies>"},
        {"PatientName without CharacterSet", "<PatientName><SingleByte><FamilyName>A</FamilyName></SingleByte>"
                                             "</PatientName><RefPhysicianName><Phonetic><Suffix>S</Suffix></Phonetic>"
                                             "<CharacterSet>?</CharacterSet></RefPhysicianName>",
         "\n\t<PatientName>\n\t<SingleByte>\n\t<FamilyName>A</FamilyName></SingleByte></PatientName>"
         "\n\t<RefPhysicianName>\n\t<Phonetic>\n\t<Suffix>S</Suffix></Phonetic></RefPhysicianName>%D"
         "\n\t<NumberStudies>0</NumberStudies>"},
        {"numbers", "<NumberStudies>4294967295</NumberStudies><AcqMode>-2</AcqMode><ExtCmd>abc</ExtCmd>"
                    "<Projection> 12x</Projection>",
         "%D\n\t<NumberStudies>4294967295</NumberStudies>\n\t<AcqMode>4294967294</AcqMode>\n\t<Projection>12"
         "</Projection>"},
        {"dates", "<BirthDate>05/06/1970 10:11</BirthDate><StartDate>3/15/2010 2:30 PM</StartDate>"
                  "<RecordDate>garbage</RecordDate>",
         "\n\t<BirthDate>05/06/1970</BirthDate>%D\n\t<StartDate>03/15/2010</StartDate>\n\t<RecordDate/>"
         "\n\t<NumberStudies>0</NumberStudies>"},
        {"no children", "", "%D\n\t<NumberStudies>0</NumberStudies>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataPatient patient;
        loadFrom(patientXml(c.children), patient);
        // "%D" is expanded before arg puts the children into the frame.
        const QString expected = QStringLiteral("<Root>\n\t<Patient>%1</Patient></Root>")
                                     .arg(QString::fromLatin1(c.saved).replace("%D", QLatin1String(defaults)));
        const QString saved = savedUnder("Root", patient);
        EXPECT_EQ(saved, expected);
        // Loads the output into a new record and saves that. The text must not change again, which
        // shows that normalising takes one pass, even for legacy names and dates that did not
        // parse.
        CDataPatient again;
        loadFrom(saved, again);
        EXPECT_EQ(savedUnder("Root", again), saved);
    }
}

TEST(DataPatient, CharacterSetsAfterALoad)
{
    struct Case {
        const char* name;
        const char* children;
        const char* patientSet;
        const char* physicianSet;
    };
    // With no names at all both sets end as "ISO_IR 100", the patient's by default and the
    // physician's by copying it. An empty PatientName element is a different case: its load clears
    // the set, and the physician's "?" becomes empty as well. A "?" written in the file is treated
    // like the unset mark, while a physician's own set is never replaced.
    const Case cases[] = {
        {"no names", "", "ISO_IR 100", "ISO_IR 100"},
        {"patient's set passes to the physician", "<PatientName><CharacterSet>ISO_IR 192</CharacterSet></PatientName>",
         "ISO_IR 192", "ISO_IR 192"},
        {"no CharacterSet stays empty", "<PatientName/>", "", ""},
        {"own sets kept", "<PatientName><CharacterSet>?</CharacterSet></PatientName><RefPhysicianName><CharacterSet>"
                          "ISO_IR 192</CharacterSet></RefPhysicianName>",
         "ISO_IR 100", "ISO_IR 192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataPatient patient;
        loadFrom(patientXml(c.children), patient);
        EXPECT_EQ(patient.PatientName.CharacterSet, QLatin1String(c.patientSet));
        EXPECT_EQ(patient.RefPhysicianName.CharacterSet, QLatin1String(c.physicianSet));
    }
}

TEST(DataPatient, DatesReadBackTheSameInEveryLocale)
{
    // One month-first and one day-first locale. If reading followed the locale, the EndDate of 4
    // March, written 03/04/2010, would come back as 3 April under the German one.
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        LocaleScope scope(locale);
        // Stops the test here, because without the locale the checks below would run under the
        // previous one and prove nothing.
        ASSERT_TRUE(scope.active()) << "locale missing: run scripts/setup.sh";
        CDataPatient patient;
        patient.StartDate = at(2010, 3, 15, 14, 30);
        patient.EndDate = at(2010, 3, 4, 16, 0);
        CDataPatient loaded;
        loadFrom(savedUnder("Root", patient), loaded);
        EXPECT_EQ(loaded.StartDate.date, QDate(2010, 3, 15));
        // 14:30 was set, but the file keeps the day only, so midnight comes back.
        EXPECT_EQ(loaded.StartDate.time, QTime(0, 0));
        EXPECT_EQ(loaded.EndDate.date, QDate(2010, 3, 4));
        EXPECT_EQ(loaded.EndDate.time, QTime(0, 0));
    }
    // An "EndDate" in the user's own form, as older software wrote it.
    LocaleScope german("de_DE.UTF-8");
    CDataPatient loaded;
    // The same dotted form is given to two dates. It is no invariant date, so EndDate falls back
    // to the user's locale and even keeps its 16:00, while StartDate has no fallback and becomes
    // invalid.
    loadFrom(patientXml("<EndDate>04.03.2010 16:00</EndDate><StartDate>04.03.2010</StartDate>"), loaded);
    EXPECT_EQ(loaded.EndDate.date, QDate(2010, 3, 4));
    EXPECT_EQ(loaded.EndDate.time, QTime(16, 0));
    EXPECT_EQ(loaded.StartDate.status, DateTimeValue::Status::Invalid);
}

// A birth or study date on a day whose local midnight does not exist (Sao Paulo's
// daylight-saving time began at 00:00 on 4 November 2018) is kept, as in a zone east
// of UTC.
TEST(DataPatient, DatesOnADaylightSavingChangeDayAreKept)
{
    // The two zones test opposite risks. In Sao Paulo the clock went from 00:00 straight to 01:00
    // on 4 November 2018, so neither midnight nor the 00:30 below existed there. In Tokyo local
    // midnight is 15:00 UTC of the day before, so a detour through UTC would lose a day.
    for (const char* zone : {"America/Sao_Paulo", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        testsupport::TimeZoneScope scope(zone);
        CDataPatient loaded;
        loadFrom(patientXml("<BirthDate>11/04/2018</BirthDate><StartDate>11/04/2018 00:30</StartDate>"
                            "<RecordDate>10/15/2017</RecordDate>"),
                 loaded);
        // The dates are searched for in the saved text, because a shifted day would show there
        // even if the value still counted as valid.
        const QString saved = savedUnder("Root", loaded);
        EXPECT_TRUE(saved.contains(QStringLiteral("<BirthDate>11/04/2018</BirthDate>"))) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("<StartDate>11/04/2018</StartDate>"))) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("<RecordDate>10/15/2017</RecordDate>"))) << saved.toStdString();
    }
}

// A value that XML cannot hold (a control character) fails the save with E_INVALIDARG
// instead of being written as an empty element.
TEST(DataPatient, AValueXmlCannotHoldFailsTheSave)
{
    CDataPatient patient;
    // 0x1B is the escape control character, which XML 1.0 does not allow in any form, not even as
    // a character reference.
    patient.Remarks = QStringLiteral("line") + QChar(0x1B) + QStringLiteral("[0m");
    try {
        savedUnder("Root", patient);
        // Reached only when the save did not throw, and then it fails the test.
        ADD_FAILURE() << "saved";
    } catch (CExceptionEx* e) {
        // The code is the hexadecimal value of E_INVALIDARG; only the end of the message is
        // compared, so its wording may change.
        EXPECT_TRUE(e->message().endsWith(QStringLiteral("(HRESULT: 80070057)"))) << e->message().toStdString();
        // The exception is thrown as a pointer, so whoever catches it has to release it.
        e->Delete();
    }
}
