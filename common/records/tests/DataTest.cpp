// The study record: UIDs from an injected clock and zone, their uniqueness and form,
// and the study key recomputed with python3's hashlib.

#include "common/app/CommonConstants.h"
#include "common/dicom/CharacterRepertoire.h"
#include "common/records/Data.h"
#include "testsupport/TestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using common::CData;
using common::CDataPatient;
using common::CDataSystem;
using common::UidClock;
using common::UidSecondsText;

namespace {

// Builds study records with a clock that stands still, so UIDs and study keys can be compared with
// exact values. A UID is the root, the digits of the machine id and the local seconds since 2000;
// kind 1 adds the seconds since 1999, and a repeated UID gets a counter. BuildStudyKey takes a
// patient and a system, settles the study UID and hashes it with the key text and the machine id.
// The expected hash comes from a separate Python process, so an error in the C++ code cannot hide
// in both values.
const QString kRoot = QString::fromLatin1(common::kUidRoot);
const QTimeZone kBerlin("Europe/Berlin");

// The moment is captured by value, so the clock gives the same time however often it is asked. The
// zone says where the seconds are counted.
UidClock fixedClock(const QDateTime& moment, const QTimeZone& zone = kBerlin)
{
    return {[moment] { return moment; }, zone};
}

QDateTime berlin(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), kBerlin);
}

// The DICOM rules for a UID: at most 64 characters, with numeric parts between dots. A part may be
// a single 0 but must not start with one, so 1.0.2 passes and 1.02 fails.
bool isValidUid(const QString& uid)
{
    static const QRegularExpression grammar(QStringLiteral(R"(^(0|[1-9][0-9]*)(\.(0|[1-9][0-9]*))*$)"));
    return uid.size() <= 64 && grammar.match(uid).hasMatch();
}

// A study record whose system has the machine id and whose UIDs use the clock.
std::unique_ptr<CData> studyAt(const QString& machineId, const UidClock& clock)
{
    auto data = std::make_unique<CData>();
    CDataSystem system;
    system.MachineId = machineId;
    data->SetSystem(system);
    data->Clock = clock;
    return data;
}

// SHA-1 in Base64 without padding, as python3's hashlib and base64 compute it.
QString pythonKey(const QByteArray& text)
{
    // The bytes travel as hexadecimal text because a lone E9, which is not valid UTF-8, might not
    // arrive unchanged as a program argument.
    QByteArray output;
    const int code = testsupport::runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import base64,hashlib,sys;"
                        "digest=hashlib.sha1(bytes.fromhex(sys.argv[1])).digest();"
                        "print(base64.b64encode(digest).decode().rstrip('='))"),
         QString::fromLatin1(text.toHex())},
        30000, &output);
    // A fatal assertion is possible only in a function that returns nothing, so a failed run is
    // recorded here and the comparison in the caller fails as well.
    EXPECT_EQ(code, 0);
    return QString::fromLatin1(output.trimmed());
}

}  // namespace

TEST(StudyUid, MachineDigitsAndLocalSecondsSince2000)
{
    // Without time-zone data for Berlin the expected seconds below would mean nothing, so the test
    // stops here.
    ASSERT_TRUE(kBerlin.isValid());
    const QString thirtyDigits = QStringLiteral("123456789012345678901234567890");
    struct Case {
        const char* name;
        QString machineId;
        int hour;  // on 1 January 2000, Berlin time; distinct so no two cases share a UID
        QString kind0;
        QString kind1;
    };
    // At 10:00 the count since 2000 is 36000, filled on the left with nines to ten digits:
    // 9999936000. Since 1999 it is 365 days more, 31536000 + 36000 = 31572000, giving 9931572000.
    // Filling with zeros would break the rule on leading zeros. The second count and its dot take
    // 11 characters, so a long machine id keeps 25 digits for kind 0 and 14 for kind 1.
    const Case cases[] = {
        {"prefix and zeros", "AB-000123", 10, kRoot + "123.9999936000", kRoot + "123.9999936000.9931572000"},
        {"only zeros", "0000", 11, kRoot + "0.9999939600", kRoot + "0.9999939600.9931575600"},
        {"no digits", "??????????", 12, kRoot + "0.9999943200", kRoot + "0.9999943200.9931579200"},
        {"digits after the first hyphen", "x-1-2", 13, kRoot + "12.9999946800", kRoot + "12.9999946800.9931582800"},
        {"too long loses digits on the left", thirtyDigits, 14, kRoot + thirtyDigits.right(25) + ".9999950400",
         kRoot + thirtyDigits.right(14) + ".9999950400.9931586400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = studyAt(c.machineId, fixedClock(berlin(2000, 1, 1, c.hour)));
        const QString kind0 = data->GenerateUid(0);
        const QString kind1 = data->GenerateUid(1);
        EXPECT_EQ(kind0, c.kind0);
        EXPECT_EQ(kind1, c.kind1);
        EXPECT_TRUE(isValidUid(kind0) && isValidUid(kind1)) << kind0.toStdString() << " " << kind1.toStdString();
    }
    // The same moment seen from another zone counts other seconds.
    EXPECT_EQ(UidSecondsText(berlin(2000, 1, 1, 10), 2000, QTimeZone(0)), QStringLiteral("9999932400"));
}

TEST(StudyUid, ClockBefore2000CountsZeroAndAfter2068StaysPositive)
{
    // A moment before the base year counts as 0 and not as a negative number, whose minus sign
    // would make the UID invalid. The single 0 is then filled up with nine nines.
    EXPECT_EQ(UidSecondsText(berlin(1999, 6, 1, 0), 2000, kBerlin), QStringLiteral("9999999990"));
    const QDateTime in2069 = berlin(2069, 7, 1, 12);
    const qint64 seconds = berlin(2000, 1, 1, 0).secsTo(in2069);
    // Makes sure that the date lies beyond the range of a signed 32-bit count, 2147483647 seconds,
    // which is reached in 2068. A narrower type would turn negative here.
    ASSERT_GT(seconds, qint64(0x7FFFFFFF));
    // The count already has ten digits, so no nines are added.
    EXPECT_EQ(UidSecondsText(in2069, 2000, kBerlin), QString::number(seconds));
    auto data = studyAt("AB-7", fixedClock(in2069));
    const QString uid = data->GenerateUid(1);
    EXPECT_TRUE(isValidUid(uid)) << uid.toStdString();
    const qint64 since1999 = berlin(1999, 1, 1, 0).secsTo(in2069);
    EXPECT_EQ(uid, kRoot + "7." + QString::number(seconds) + "." + QString::number(since1999));
}

TEST(StudyUid, ThousandUidsInOneSecondAreDistinctAndValid)
{
    // The second machine id has 30 digits, so the UID is already cut to fit. The counter must find
    // room within the 64 characters as well.
    for (const QString& machine : {QStringLiteral("AB-42"), QStringLiteral("987654321098765432109876543210")}) {
        auto data = studyAt(machine, fixedClock(berlin(2024, 3, 1, 9, 15, 30)));
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            for (int kind : {0, 1}) {
                const QString uid = data->GenerateUid(kind);
                ASSERT_TRUE(isValidUid(uid)) << uid.toStdString();
                ASSERT_FALSE(seen.contains(uid)) << uid.toStdString();
                seen.insert(uid);
            }
        }
        EXPECT_EQ(seen.size(), 2000);
    }
    // One second later than the loop above, so the first UID has not been given out yet and
    // carries no counter; only the repeat gets .1. The count is 762599731, nine digits, and
    // becomes 9762599731.
    auto data = studyAt("AB-42", fixedClock(berlin(2024, 3, 1, 9, 15, 31)));
    const QString first = data->GenerateUid(0);
    const qint64 seconds = berlin(2000, 1, 1, 0).secsTo(berlin(2024, 3, 1, 9, 15, 31));
    EXPECT_EQ(first, kRoot + "42." + QString::number(seconds).rightJustified(10, '9'));
    EXPECT_EQ(data->GenerateUid(0), first + ".1");
}

TEST(Data, StudyKeyOverKeyTextMachineAndStudyUid)
{
    struct Case {
        const char* name;
        // With 1 the study UID of the system is used; the cases with 0 and 2 both make a new one.
        int useStored;
        const char* characterSet;
        QByteArray keyTextBytes;  // the key text as the character set encodes it
    };
    const Case cases[] = {
        {"stored study UID, Latin-1", 1, "ISO_IR 100", QByteArray("Cl\xe9")},
        {"new study UID, UTF-8", 0, "ISO_IR 192", QByteArray("Cl\xc3\xa9")},
        {"no repertoire for ?", 2, "?", QByteArray("Cl\xe9")},
        {"no repertoire for ISO_IR 144", 1, "ISO_IR 144", QByteArray("Cl\xe9")},
    };
    int minute = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataPatient patient;
        patient.PatientName.CharacterSet = QLatin1String(c.characterSet);
        patient.ID = "P7";
        CDataSystem system;
        system.MachineId = "KP-0815";
        system.KeyText = QStringLiteral("Cl\u00e9");
        system.StudyUid = "1.2.3.4";
        system.ImageRootFolder = "/images";
        CData data;
        // The clock and the choice of study UID must be set before BuildStudyKey, which uses both.
        // Each case gets its own minute, so no UID can repeat one from an earlier case.
        data.Clock = fixedClock(berlin(2011, 5, 5, 8, ++minute));
        data.UseStoredStudyUid = c.useStored;
        data.BuildStudyKey(patient, system);

        EXPECT_EQ(data.Patient->ID, "P7");
        EXPECT_EQ(data.ImageRootFolder, "/images");
        EXPECT_EQ(data.MachineId, "KP-0815");
        EXPECT_EQ(data.KeyText, QStringLiteral("Cl\u00e9"));
        EXPECT_TRUE(isValidUid(data.Uid) && isValidUid(data.ExtendedUid));
        // The last part of Uid is cut off because it may be a counter that ExtendedUid does not
        // share.
        EXPECT_TRUE(data.ExtendedUid.startsWith(data.Uid.left(data.Uid.lastIndexOf('.'))));
        if (c.useStored == 1) {
            EXPECT_EQ(data.StudyUid, "1.2.3.4");
            EXPECT_EQ(system.StudyUid, "1.2.3.4");
        } else {
            EXPECT_TRUE(isValidUid(data.StudyUid));
            EXPECT_NE(data.StudyUid, data.Uid);
            // A new study UID is also written back to the caller's system.
            EXPECT_EQ(system.StudyUid, data.StudyUid);
        }
        // The record's own system still has the study UID from before the call, even when the
        // caller's system received a new one.
        EXPECT_EQ(data.System->StudyUid, "1.2.3.4");
        // A character set without a repertoire falls back to ISO_IR 100, so é is hashed as the
        // single byte E9 there and as C3 A9 only in the UTF-8 case.
        EXPECT_EQ(data.Repertoire->GetName(), c.useStored == 0 ? QByteArray("ISO_IR 192") : QByteArray("ISO_IR 100"));
        // A SHA-1 digest has 20 bytes, which give 28 Base64 characters including one equals sign;
        // without it 27 remain.
        EXPECT_EQ(data.StudyKey.size(), 27);
        // The parts are joined with colons, as in Clé:KP-0815:1.2.3.4. The machine id goes in
        // whole, not reduced to its digits as in a UID.
        EXPECT_EQ(data.StudyKey, pythonKey(c.keyTextBytes + ":KP-0815:" + data.StudyUid.toLatin1()));
    }
}

TEST(Data, PatientSystemAndFrameLists)
{
    CData data;
    CDataPatient patient;
    patient.Sex = "F";
    data.SetPatient(&patient);
    EXPECT_EQ(data.Patient->Sex, "F");
    // A null patient does not leave the old one in place: the record gets a patient with default
    // values, whose sex is O.
    data.SetPatient(nullptr);
    EXPECT_EQ(data.Patient->Sex, "O");

    data.Frames = {std::vector<quint16>(4, 1), std::vector<quint16>(2, 2)};
    data.Buffers = {std::vector<quint16>(8, 3)};
    // The flag decides about the buffers: false drops the frames alone, true drops both lists.
    data.FreeFrames(false);
    EXPECT_TRUE(data.Frames.empty());
    EXPECT_EQ(data.Buffers.size(), 1u);
    data.Frames = {std::vector<quint16>(1)};
    data.FreeFrames(true);
    EXPECT_TRUE(data.Frames.empty() && data.Buffers.empty());
}
