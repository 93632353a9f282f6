// The checks of a station's fields and of the program's own port and AE title.

#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/stations/StationInput.h"

#include <gtest/gtest.h>

using namespace fetchwell;

namespace {

TEST(StationInput, PortTakesLeadingDigitsWithinRange)
{
    struct Case {
        const char* text;
        bool valid;
        int port;
    };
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

TEST(StationInput, AeTitleHasOneToSixteenPlainCharacters)
{
    struct Case {
        QString title;
        bool valid;
    };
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
    };
    for (const Case& c : cases) {
        const StationInputCheck check = CheckStationInput(c.name, c.address, c.ae, c.port, c.requireAll);
        EXPECT_EQ(check, c.expected) << c.name << " " << c.ae << " " << c.port;
        EXPECT_EQ(StationInputMessage(check), c.message);
    }
}

}  // namespace
