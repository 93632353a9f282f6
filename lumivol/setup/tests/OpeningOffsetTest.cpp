// The HU offset of an opening: the folder's file, else the remembered offset; applied
// whole to the values read or not at all, never wrapped to 16 bits.

#include "lumivol/setup/OpeningOffset.h"
#include "lumivol/slices/SliceVolume.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumivol;

namespace {

TEST(OpeningOffset, TheFilesLineReadsAsTheRuntimeReadsAnIntegerButIsNeverWrapped)
{
    struct Case {
        const char* line;
        // The number as text, kept even when the value is refused, so 30 digits that fit no
        // integer type can still be quoted.
        const char* number;
        // Empty where the number lies outside 16 bits; a plain cast would turn 32768 into -32768.
        std::optional<int16_t> value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit. Where no digit follows directly, as in "- 5" or an empty line, the result is 0 and
    // not an empty value.
    const Case cases[] = {
        {"25 calibrated\n", "25", int16_t(25)},
        {"  -12\n", "-12", int16_t(-12)},
        {"+7", "+7", int16_t(7)},
        {"-32768", "-32768", int16_t(-32768)},
        {"32767", "32767", int16_t(32767)},
        {"abc", "0", int16_t(0)},
        {"", "0", int16_t(0)},
        {"- 5", "0", int16_t(0)},
        {"32768", "32768", std::nullopt},
        {"99999", "99999", std::nullopt},
        {"-40000", "-40000", std::nullopt},
        {"123456789012345678901234567890", "123456789012345678901234567890", std::nullopt},
    };
    for (const Case& c : cases) {
        const OffsetLine line = ParseOffsetLine(c.line);
        EXPECT_EQ(line.number, QByteArray(c.number)) << '"' << c.line << '"';
        EXPECT_EQ(line.value, c.value) << '"' << c.line << '"';
    }
}

TEST(OpeningOffset, TheFolderFileWinsOverTheRememberedOffset)
{
    const QString path = "/data/ct/_Offset.txt";
    struct Case {
        const char* name;
        // An empty optional stands for a folder without the file. That differs from an empty file,
        // whose line ParseOffsetLine reads as 0.
        std::optional<QByteArray> file;
        int stored;
        int16_t offset;
        bool fromFile;
        const char* refusal;  // the start of it; null: none
    };
    // -32109 fits in 16 bits and still counts as no file, so the remembered 7 is taken. 99999
    // remains the file's choice: the offset becomes 0 and fromFile stays true, with no fall back
    // to 7.
    const Case cases[] = {
        {"no file: the remembered offset", std::nullopt, 7, 7, false, nullptr},
        {"the file", QByteArray("25"), 7, 25, true, nullptr},
        {"a file of -32109 counts as none", QByteArray("-32109"), 7, 7, false, nullptr},
        {"a file of no 16-bit number", QByteArray("99999"), 7, 0, true,
         "The HU offset 99999 in /data/ct/_Offset.txt is not a whole number from -32768 to 32767, so it was not "
         "applied."},
        {"a remembered offset of no 16-bit number", std::nullopt, 70000, 0, false,
         "The remembered HU offset 70000 is not a whole number from -32768 to 32767, so it was not applied."},
    };
    for (const Case& c : cases) {
        const OpeningOffset choice = ChooseOpeningOffset(c.file, path, c.stored);
        EXPECT_EQ(choice.offset, c.offset) << c.name;
        EXPECT_EQ(choice.fromFile, c.fromFile) << c.name;
        // Only the start of a refusal is compared, but a case without one demands an empty string.
        if (c.refusal) {
            EXPECT_TRUE(choice.refusal.startsWith(c.refusal)) << c.name << ": " << choice.refusal.toStdString();
        } else {
            EXPECT_EQ(choice.refusal, QString()) << c.name;
        }
    }
}

// The values read: air, water, bone and the no-data value.
TEST(OpeningOffset, AnOffsetMovesTheValuesReadWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        OpeningOffset choice;
        int16_t inForce;
        std::vector<std::int16_t> values;
        const char* message;  // the start of it; null: none
    };
    // The lowest CT value -1000 and the highest 3000 allow offsets from -31768 to 29766. So -5000
    // passes, while -32768 and 30000 are refused although both fit in 16 bits.
    const std::vector<std::int16_t> read = {-1000, 0, 3000, kNoDataValue};
    // Carries a refusal from the choosing step; applying it must hand that text on as the message
    // and move nothing.
    OpeningOffset refused;
    refused.refusal = "refused";
    const Case cases[] = {
        {"none", {}, 0, read, nullptr},
        {"-5000: every value kept", {-5000, true, "/f/_Offset.txt", {}}, -5000, {-6000, -5000, -2000, kNoDataValue},
         nullptr},
        {"25", {25, false, "/f/_Offset.txt", {}}, 25, {-975, 25, 3025, kNoDataValue}, nullptr},
        {"-32768 from the file", {-32768, true, "/f/_Offset.txt", {}}, 0, read,
         "The HU offset -32768 in /f/_Offset.txt was not applied: with it, CT values of this dataset would leave "
         "the range that can be kept (-32768 to 32766)."},
        {"30000 remembered", {30000, false, "/f/_Offset.txt", {}}, 0, read,
         "The remembered HU offset 30000 was not applied"},
        {"a refused choice", refused, 0, read, "refused"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, since an accepted offset changes the values in place.
        std::vector<std::int16_t> values = read;
        std::int16_t* slices[1] = {values.data()};
        const AppliedOffset applied = ApplyOpeningOffset({slices, 1, 4}, c.choice);
        EXPECT_EQ(applied.inForce, c.inForce) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
        // A range comes back only when an offset is in force; the case without an offset and the
        // refused ones leave it empty.
        EXPECT_EQ(applied.range.has_value(), c.inForce != 0) << c.name;
        if (c.message) {
            EXPECT_TRUE(applied.message.startsWith(c.message)) << c.name << ": " << applied.message.toStdString();
        } else {
            EXPECT_EQ(applied.message, QString()) << c.name;
        }
    }
}

}  // namespace
