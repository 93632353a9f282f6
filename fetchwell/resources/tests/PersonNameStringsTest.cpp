// Fetchwell carries the person-name and DICOM text error strings 23000-23015 in its
// own string table, with the texts of the shared library.

#include "common/dicomtext/PersonNameStrings.h"
#include "fetchwell/resources/FetchwellResources.h"

#include <gtest/gtest.h>

#include <algorithm>

using common::IDS_PN_ERROR_HEADING;
using common::IDS_PN_NOT_IN_REPERTOIRE;
using common::PersonNameString;
using common::kPersonNameStrings;

namespace {

TEST(PersonNameStringsTest, TheProgramTableCarriesTheSixteenTexts)
{
    const NorvaneResourceTable* table = fetchwell::FetchwellResourceTable();
    for (const NorvaneStringEntry& entry : kPersonNameStrings) {
        const auto* end = table->strings + table->stringCount;
        const auto* found =
            std::find_if(table->strings, end, [&](const NorvaneStringEntry& e) { return e.id == entry.id; });
        ASSERT_NE(found, end) << entry.id;
        EXPECT_STREQ(found->text, entry.text);
    }
    EXPECT_EQ(fetchwell::LoadFetchwellString(IDS_PN_NOT_IN_REPERTOIRE),
              QStringLiteral("A character is not in the current character repertoire"));
    EXPECT_TRUE(PersonNameString(IDS_PN_ERROR_HEADING).endsWith(QStringLiteral("\n   Error description: %s  ")));
}

}  // namespace
