/*
 * Runs the writer and the link against each other in one process, through real shared-memory
 * objects. The fixture publishes a volume, reads it back through the link and collects the link's
 * messages for exact comparison. Broken headers, short or absent objects, object names and
 * translated texts are covered as well.
 */
#include "lumivol/host/HostVolumeLink.h"
#include "lumivol/host/HostVolumeWriter.h"
#include "lumivol/host/tests/HostTestLock.h"
#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

using namespace lumivol;
using namespace lumivol::host;

namespace {

class HostLink : public ::testing::Test {
protected:
    // A volume whose every value names its slice and position: slice * 1000 + k.
    void makeVolume(int columns, int rows, int slices)
    {
        // Sized in full before pointers are taken, because table points into these vectors. The
        // largest value used here, 9 * 1000 + 63 = 9063, fits int16_t.
        data.assign(size_t(slices), std::vector<int16_t>(size_t(columns) * size_t(rows)));
        table.clear();
        for (int s = 0; s < slices; ++s) {
            for (size_t k = 0; k < data[size_t(s)].size(); ++k)
                data[size_t(s)][k] = int16_t(s * 1000 + int(k));
            table.push_back(data[size_t(s)].data());
        }
        header = HostHeader{slices, 0.25, 0.3, 0.4, -1000, 3000, columns, rows};
    }

    // Declared first, so it is taken before anything is published and released last, after the
    // writer has removed its objects.
    HostTestLock lock;
    HostVolumeWriter writer;
    std::vector<std::vector<int16_t>> data;
    std::vector<const int16_t*> table;
    HostHeader header;
    QStringList messages;
    // Declared after messages, which its sink appends to, and therefore destroyed before it.
    CHostVolumeLink link{[this](const QString& m) { messages << m; }};
};

}  // namespace

TEST_F(HostLink, ObjectOneIsTheLastSliceAndWritesReachTheHost)
{
    makeVolume(6, 5, 3);
    ASSERT_TRUE(writer.publish(header, table, 3));
    HostVolume volume;
    ASSERT_TRUE(link.ReadSharedVolume(volume)) << messages.join("").toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(volume.header.columns, 6);
    EXPECT_EQ(volume.header.rows, 5);
    EXPECT_DOUBLE_EQ(volume.header.spacingY, 0.3);
    EXPECT_EQ(volume.header.minimum, -1000);
    EXPECT_EQ(volume.header.maximum, 3000);
    ASSERT_EQ(volume.slices.size(), 3u);
    // Value 7 tells the slices apart: 7, 1007 and 2007. A table in object order would give 2007
    // for store slice 0.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(volume.slices[size_t(s)][7], s * 1000 + 7) << "store slice " << s;

    // Store slice 2 of 3 is object 1 on both sides, so the write through the link's view must show
    // in the writer's own view.
    volume.slices[2][4] = -77;
    EXPECT_EQ(writer.slice(2)[4], -77);
}

// One faulty volume: the numbers put in the header, and separately how many slice objects exist
// and their size (0: as the header says). A "%1" in the message stands for the name of object 1.
struct BrokenHost {
    const char* name;
    int sliceCount, columns, rows;
    int objects;
    size_t sliceBytes;
    const char* message;
};

TEST_F(HostLink, BrokenVolumesGiveOneMessageAndLeaveNothingMapped)
{
    // The short slice has 100 bytes where 8 x 8 x 2 = 128 are needed. In the missing slice case
    // objects 1 to 4 map and object 5 fails, so views already made must be dropped again.
    const BrokenHost cases[] = {
        {"no slices", 0, 8, 8, 0, 0, "The host volume has 0 slices; 1 to 4999 are possible.\n"},
        {"negative count", -3, 8, 8, 0, 0, "The host volume has -3 slices; 1 to 4999 are possible.\n"},
        {"too many", 5000, 8, 8, 0, 0, "The host volume has 5000 slices; 1 to 4999 are possible.\n"},
        {"no columns", 2, 0, 8, 2, 16, "The host volume's slices of 0 x 8 pixels cannot be shown.\n"},
        {"negative rows", 2, 8, -1, 2, 16, "The host volume's slices of 8 x -1 pixels cannot be shown.\n"},
        {"short slice", 3, 8, 8, 3, 100, "The host object %1 holds 100 bytes; 128 are needed.\n"},
        {"missing slice", 10, 8, 8, 4, 0, "Could not open file mapping object (2).\n"},
    };
    for (const BrokenHost& c : cases) {
        makeVolume(8, 8, 10);
        header.sliceCount = c.sliceCount;
        header.columns = c.columns;
        header.rows = c.rows;
        ASSERT_TRUE(writer.publish(header, table, c.objects, c.sliceBytes)) << c.name;
        // The link serves all cases, so messages of the case before must go.
        messages.clear();
        HostVolume volume;
        EXPECT_FALSE(link.ReadSharedVolume(volume)) << c.name;
        const QString message = QString::fromUtf8(c.message);
        // Comparing the whole list also proves that there was exactly one message. The message
        // shows the name without its leading slash, hence mid(1).
        EXPECT_EQ(messages, QStringList{message.contains("%1") ? message.arg(objectName(1).mid(1)) : message}) << c.name;
        EXPECT_FALSE(link.isMapped()) << c.name;
        EXPECT_TRUE(volume.slices.empty()) << c.name;
    }
}

// A host program knows the objects by these names; only test programs set another base.
TEST(HostObjectNames, AreTheHostsNamesUnlessATestProgramNamesThemApart)
{
    qunsetenv("NORVANE_HOST_OBJECT_NAME");
    EXPECT_EQ(objectName(0), "/HaldenForLumivolObject0000");
    EXPECT_EQ(objectName(4999), "/HaldenForLumivolObject4999");
    qputenv("NORVANE_HOST_OBJECT_NAME", "NorvaneTestAbcObject");
    EXPECT_EQ(objectName(12), "/NorvaneTestAbcObject0012");
}

TEST_F(HostLink, WithoutAHostTheHeaderIsMissing)
{
    // Nothing is published here, so opening object 0 fails first; 2 is the Windows code for a file
    // not found.
    HostVolume volume;
    EXPECT_FALSE(link.ReadSharedVolume(volume));
    EXPECT_EQ(messages, QStringList{"Could not open file mapping object (2).\n"});
}

// The texts come from the string table, so a translated table is what the host sees.
TEST_F(HostLink, TheMessagesComeFromTheStringTable)
{
    // The literal is split after \xb6 because a hex escape takes in every hex digit that follows,
    // and the next letters are "ff".
    static const NorvaneStringEntry strings[] = {
        {112, "Dateizuordnungsobjekt konnte nicht ge\xc3\xb6" "ffnet werden (%d)."},
    };
    static const NorvaneResourceTable table = {0, {0, 0, 0, 0}, 0, nullptr, 0, strings, 1};
    platform::ResourceModule::setProgramResources(&table, QStringLiteral("/nonexistent/lumivol"));
    HostVolume volume;
    EXPECT_FALSE(link.ReadSharedVolume(volume));
    // Takes the table out again so that later tests get the English texts.
    platform::ResourceModule::setProgramResources(nullptr, QString());
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Dateizuordnungsobjekt konnte nicht geöffnet werden (2).\n")});
}
