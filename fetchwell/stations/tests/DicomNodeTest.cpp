// The station list: its stored form read back as a table of cases, the round trip
// through the settings store, and the list operations' case rules.

#include "common/app/RegistryHelpers.h"
#include "fetchwell/stations/DicomNode.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <vector>

using common::ReadRegistryString;
using common::WriteRegistryString;

using namespace fetchwell;

namespace {

// The four texts of one expected station; expectStations builds a CDicomNode from them and
// compares with IsEqual, so letter case counts.
struct Station {
    const char* name;
    const char* address;
    const char* ae;
    const char* port;
};

void expectStations(const CDicomNodeList& list, const std::vector<Station>& expected)
{
    // Equal sizes keep `it` from running past the end of the list below. A mismatch ends only this
    // helper, not the test that called it.
    ASSERT_EQ(list.size(), expected.size());
    auto it = list.begin();
    for (const Station& e : expected) {
        EXPECT_TRUE(it->IsEqual(CDicomNode(e.name, e.address, e.ae, e.port))) << e.name;
        ++it;
    }
}

TEST(StationList, LoadsTheStoredText)
{
    struct Case {
        const char* label;
        const char* stored;  // null: the value is absent
        int announced;
        std::vector<Station> stations;
    };
    // `announced` counts bars less one, not the stations kept: the duplicate row has three bars
    // and so announces 2, yet only "A" stays because "a" is the same name to AddNode.
    const std::vector<Case> cases = {
        {"absent", nullptr, 0, {}},
        {"empty", "", 0, {}},
        {"one station", "|A,1.2.3.4,AE1,104|", 1, {{"A", "1.2.3.4", "AE1", "104"}}},
        {"duplicate in other case", "|A,1.2.3.4,AE1,104|a,5.6.7.8,AE2,105|", 2, {{"A", "1.2.3.4", "AE1", "104"}}},
        // Records of another shape are skipped; nothing of them leaks into the next.
        {"three fields", "|A,1.2.3.4,AE1|B,5.6.7.8,AE2,105|", 2, {{"B", "5.6.7.8", "AE2", "105"}}},
        {"five fields", "|A,1.2.3.4,AE1,104,9|B,5.6.7.8,AE2,105|", 2, {{"B", "5.6.7.8", "AE2", "105"}}},
        // The bars announce the records: one without its closing bar is not read.
        {"no closing bar", "|A,1.2.3.4,AE1,104|B,5.6.7.8,AE2,105", 1, {{"A", "1.2.3.4", "AE1", "104"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Null and "" are different cases: one removes the value, the other stores an empty text.
        // Both must load as no station.
        if (c.stored) {
            ASSERT_TRUE(WriteRegistryString(c.stored, FamilyKeyPath(), "SCPList"));
        } else {
            platform::SettingsStore::instance().deleteValue(FamilyKeyPath(), "SCPList");
        }
        // A new list for each case, so that no station of the case before can make a record look
        // like a duplicate.
        CDicomNodeList list;
        EXPECT_EQ(LoadNodeList(list), c.announced);
        expectStations(list, c.stations);
    }
}

TEST(StationList, SavesAndLoadsInFullAndInOrder)
{
    CDicomNodeList list;
    EXPECT_TRUE(SaveNodeList(list));
    // Starts non-empty, so the empty text expected below must come from the read and not from the
    // initial value.
    QString stored = "x";
    // Saving an empty list leaves a value that can be read (0), not a missing one.
    EXPECT_EQ(ReadRegistryString("SCPList", stored, FamilyKeyPath()), 0);
    EXPECT_EQ(stored, QString());

    // Far more than the 1,023 characters an older reader stopped at.
    for (int i = 0; i < 60; ++i)
        AddNode(list, CDicomNode(QString("Station %1").arg(i), QString("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                 QString("ARCHIVE_%1").arg(i), QString::number(11112 + i)));
    ASSERT_TRUE(SaveNodeList(list));
    ASSERT_EQ(ReadRegistryString("SCPList", stored, FamilyKeyPath()), 0);
    EXPECT_GT(stored.size(), 2000);
    EXPECT_TRUE(stored.startsWith("|Station 0,10.0.0.1,ARCHIVE_0,11112|Station 1,"));
    CDicomNodeList back;
    EXPECT_EQ(LoadNodeList(back), 60);
    // Must hold before the loop, which advances `it` through `back` once for each station of
    // `list`.
    ASSERT_EQ(back.size(), list.size());
    auto it = back.begin();
    for (const CDicomNode& n : list)
        EXPECT_TRUE(n.IsEqual(*it++)) << n.StationName.toStdString();
}

TEST(StationList, NamesCompareWithoutCaseAndRecordsExactly)
{
    CDicomNodeList list;
    EXPECT_TRUE(AddNode(list, CDicomNode("Main", "10.0.0.5", "ARCHIVE", "104")));
    EXPECT_FALSE(AddNode(list, CDicomNode("MAIN", "10.0.0.6", "OTHER", "105")));
    EXPECT_EQ(list.size(), 1u);
    // An update never adds: "Lab" is still unknown to the lookup and the removal below.
    EXPECT_FALSE(UpdateNode(list, CDicomNode("Lab", "1.1.1.1", "LAB", "1")));
    // The name is overwritten with the rest of the record, so the stored spelling turns from
    // "Main" into "main".
    EXPECT_TRUE(UpdateNode(list, CDicomNode("main", "10.0.0.5", "ARCHIVE", "104")));
    EXPECT_EQ(list.front().StationName, QString("main"));

    CDicomNode found;
    EXPECT_FALSE(GetNodeByStation(list, "Lab", found));
    EXPECT_TRUE(found.StationName.isEmpty());
    ASSERT_TRUE(GetNodeByStation(list, "MAIN", found));
    EXPECT_TRUE(found.IsEqual(list.front()));
    // Differs from `found` only in the letter case of the AE title, which is enough to make two
    // records unequal although names ignore case.
    CDicomNode otherCase = found;
    otherCase.AETitle = "archive";
    EXPECT_FALSE(found.IsEqual(otherCase));

    EXPECT_FALSE(DeleteNode(list, "Lab"));
    // The station is stored as "main" by now, so this removal also shows that case is ignored.
    EXPECT_TRUE(DeleteNode(list, "Main"));
    EXPECT_TRUE(list.empty());
}

}  // namespace
