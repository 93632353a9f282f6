// The checks of a station's fields and of the program's own port and AE title.

#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/stations/StationInput.h"

#include <gtest/gtest.h>

using namespace fetchwell;

namespace {

TEST(StationInput, PortTakesLeadingDigitsWithinRange)
{
    // `port` is compared only in rows marked valid; the 0 in the others is a filler.
    struct Case {
        const char* text;
        bool valid;
        int port;
    };
    // 65535 and 65536 stand on either side of the upper limit, and 0 lies just below the lower
    // one. The last text has twenty digits, more than 64 bits can hold, and must be refused rather
    // than wrap into the range.
    const Case cases[] = {
        {"104", true, 104},     {"104x", true, 104}, {" 11112", true, 11112}, {"+5", true, 5},
        {"65535", true, 65535}, {"65536", false, 0}, {"70000", false, 0},    {"0", false, 0},
        {"", false, 0},         {"x104", false, 0},  {"-104", false, 0},     {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int port = 0;
        EXPECT_EQ(ParsePort(c.text, port), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// Calls IsValidAeTitle directly, without the trimming and the ASCII test that IsAcceptableAeTitle
// puts before it.
TEST(StationInput, AeTitleHasOneToSixteenPlainCharacters)
{
    struct Case {
        QString title;
        bool valid;
    };
    // The two long titles have 16 and 17 characters, one on each side of the length limit. A space
    // inside a title is allowed, control characters and the backslash are not.
    const Case cases[] = {
        {"ARCHIVE", true},
        {"A", true},
        {"SIXTEEN_CHARS_AE", true},
        {"SEVENTEEN_CHARSAE", false},
        {"", false},
        {"BACK\\SLASH", false},
        {QString("TAB") + QChar(9), false},
        {QString("NUL") + QChar(0x7f), false},
        {"WITH SPACE", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidAeTitle(c.title), c.valid) << c.title.toStdString();
}

TEST(StationInput, AeTitlesAreTrimmedAsDicomReadsThemAndStayWithinTheDefaultRepertoire)
{
    struct Case {
        QString typed;
        QString sent;  // empty: refused
    };
    // " SIXTEEN_CHARS_AE " is 18 characters as typed and 16 once trimmed, so it passes only
    // because the length is judged after trimming. "~" (0x7e) is the last character the ASCII test
    // lets through.
    const Case cases[] = {
        {" ARCHIVE ", "ARCHIVE"},
        {"  MY AE", "MY AE"},
        {"ARCHIVE\t", ""},
        {"      ", ""},
        {" SIXTEEN_CHARS_AE ", "SIXTEEN_CHARS_AE"},
        {"~!\"#$%&'()*+-./", "~!\"#$%&'()*+-./"},
        {QString::fromUtf8("M\xc3\xbcLLER"), ""},   // Latin-1 letter
        {QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac"), ""},  // beyond Latin-1
        {QString("TAB") + QChar(9), ""},
    };
    for (const Case& c : cases) {
        const QString trimmed = TrimAeTitle(c.typed);
        EXPECT_EQ(IsAcceptableAeTitle(c.typed), !c.sent.isEmpty()) << c.typed.toStdString();
        // An empty `sent` only marks a refusal, it is not the trimmed text: "ARCHIVE" with a tab
        // trims to itself and is still refused.
        if (!c.sent.isEmpty()) {
            EXPECT_EQ(trimmed, c.sent) << c.typed.toStdString();
        }
    }
    // Only spaces are insignificant in an AE title: a tab stays and is refused.
    EXPECT_EQ(TrimAeTitle(QString("\tAE")), QString("\tAE"));
}

TEST(StationInput, OneReadingOfAStationsPortForTestQueryAndRetrieve)
{
    struct Case {
        const char* stored;
        int port;  // 0: refused
    };
    // Cut to 16 bits, 70000 would become 4464 and 65536 would become 0; the first would pass as a
    // real port, so both have to be refused by their full value.
    const Case cases[] = {{"104", 104}, {"104x", 104}, {"70000", 0}, {"65536", 0}, {"-1", 0}, {"", 0}, {"x", 0}};
    for (const Case& c : cases) {
        // Starts outside the valid range, so an accepted row can match only if StationPort wrote
        // the number.
        int port = -7;
        EXPECT_EQ(StationPort(CDicomNode("S", "10.0.0.5", "AE", c.stored), port), c.port != 0) << c.stored;
        if (c.port != 0) {
            EXPECT_EQ(port, c.port) << c.stored;
        }
    }
}

// Rows that break two rules pin the order: "ARC,HIVE" with port 70000 must report the separator,
// not the port.
TEST(StationInput, StationFieldsAreCheckedInOrder)
{
    struct Case {
        const char* name;
        const char* address;
        const char* ae;
        const char* port;
        bool requireAll;
        StationInputCheck expected;
        unsigned message;
    };
    // The same empty address is Incomplete with `requireAll` and Ok without it, while an empty AE
    // title is refused even without it, by the title check.
    const Case cases[] = {
        {"Main", "10.0.0.5", "ARCHIVE", "104", true, StationInputCheck::Ok, 0},
        {"Main", "", "ARCHIVE", "104", true, StationInputCheck::Incomplete, IDS_INCOMPLETE_INPUT},
        {"Main", "", "ARCHIVE", "104", false, StationInputCheck::Ok, 0},
        {"Ma|in", "10.0.0.5", "ARCHIVE", "104", true, StationInputCheck::Separator, IDS_STATION_FIELD_SEPARATOR},
        {"Main", "10.0.0.5", "ARC,HIVE", "70000", true, StationInputCheck::Separator, IDS_STATION_FIELD_SEPARATOR},
        {"Main", "10.0.0.5", "ARCHIVE", "70000", true, StationInputCheck::InvalidPort, IDS_INVALID_PORT},
        {"Main", "10.0.0.5", "SEVENTEEN_CHARSAE", "104", true, StationInputCheck::InvalidAeTitle,
         IDS_INVALID_AE_TITLE},
        {"Main", "10.0.0.5", "", "104", false, StationInputCheck::InvalidAeTitle, IDS_INVALID_AE_TITLE},
        {"Main", "10.0.0.5", " ARCHIVE ", "104", true, StationInputCheck::Ok, 0},
        {"Main", "10.0.0.5", "ARCH\xc3\x8fVE", "104", true, StationInputCheck::InvalidAeTitle, IDS_INVALID_AE_TITLE},
    };
    for (const Case& c : cases) {
        // The title is decoded as UTF-8, so the bytes c3 8f become the one letter U+00CF, which
        // lies outside printable ASCII.
        const StationInputCheck check =
            CheckStationInput(c.name, c.address, QString::fromUtf8(c.ae), c.port, c.requireAll);
        EXPECT_EQ(check, c.expected) << c.name << " " << c.ae << " " << c.port;
        // The message is looked up from the verdict just returned, so each row checks both
        // functions; Ok must give 0.
        EXPECT_EQ(StationInputMessage(check), c.message);
    }
}

}  // namespace
