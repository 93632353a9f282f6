// Both programs carry the person-name and DICOM text error strings 23000-23015 in
// their own string tables, with the texts of the shared library.

#include "common/dicomtext/PersonNameStrings.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "lumivol/app/LumivolResources.h"

#include <gtest/gtest.h>

namespace {

const char* FindText(const NorvaneResourceTable* table, unsigned id)
{
    for (size_t i = 0; i < table->stringCount; ++i) {
        if (table->strings[i].id == id)
            return table->strings[i].text;
    }
    return nullptr;
}

TEST(PersonNameStringsTest, BothProgramTablesCarryTheSixteenTexts)
{
    for (const NorvaneResourceTable* table : {fetchwell::FetchwellResourceTable(), LumivolResourceTable()}) {
        for (const NorvaneStringEntry& entry : kPersonNameStrings) {
            const char* text = FindText(table, entry.id);
            ASSERT_NE(text, nullptr) << entry.id;
            EXPECT_STREQ(text, entry.text);
        }
    }
    EXPECT_EQ(fetchwell::LoadFetchwellString(IDS_PN_NOT_IN_REPERTOIRE),
              QStringLiteral("A character is not in the current character repertoire"));
    EXPECT_TRUE(PersonNameString(IDS_PN_ERROR_HEADING).endsWith(QStringLiteral("\n   Error description: %s  ")));
}

}  // namespace
