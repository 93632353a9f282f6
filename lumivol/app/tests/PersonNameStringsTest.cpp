// Lumivol carries the person-name and DICOM text error strings 23000-23015 in its own
// string table, with the texts of the shared library.

#include "common/dicomtext/PersonNameStrings.h"
#include "lumivol/app/LumivolResources.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumivol {
namespace {

TEST(PersonNameStringsTest, TheProgramTableCarriesTheSixteenTexts)
{
    const NorvaneResourceTable* table = LumivolResourceTable();
    const NorvaneStringEntry expected[] = {NORVANE_PERSON_NAME_STRINGS};
    for (const NorvaneStringEntry& entry : expected) {
        const auto* end = table->strings + table->stringCount;
        const auto* found =
            std::find_if(table->strings, end, [&](const NorvaneStringEntry& e) { return e.id == entry.id; });
        ASSERT_NE(found, end) << entry.id;
        EXPECT_STREQ(found->text, entry.text);
    }
}

}  // namespace
}  // namespace lumivol
