/*
 * Checks which folder OpenLastSaveFolder hands to the desktop and what it tells the user when that
 * does not work. A recording desktop service notes each path and gives a planned answer, while the
 * profile supplies the "Last Output Folder" setting. Both must exist before the call, since only
 * the profile is passed to it.
 */
#include "lumivol/export/OpenLastSaveFolder.h"
#include "platform/DesktopService.h"
#include "platform/Profile.h"
#include "testsupport/RecordingMessageBoxService.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

using namespace lumivol;

namespace {

// Installs itself on construction and clears the service on destruction, so only one should be
// alive at a time and none outlasts its test.
class RecordingDesktop : public platform::DesktopService {
public:
    RecordingDesktop() { platform::setDesktopService(this); }
    ~RecordingDesktop() override { platform::setDesktopService(nullptr); }
    bool openInViewer(const QString& path) override
    {
        opened << path;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

TEST(OpenLastSaveFolder, OpensTheLastFolderOrSaysItIsNotAvailable)
{
    platform::Profile profile("Norvane", "Lumivol");
    RecordingDesktop desktop;
    testsupport::RecordingMessageBoxService boxes;

    // Before any export: the temp folder.
    ASSERT_TRUE(OpenLastSaveFolder(&profile));
    // With no setting stored, the system's temp path is used, with a slash added at the end.
    EXPECT_EQ(desktop.opened, QStringList{QDir::tempPath() + "/"});

    const QString folder = testsupport::sandboxDir() + "/with space/";
    ASSERT_TRUE(QDir().mkpath(folder));
    profile.writeString("Default Settings", "Last Output Folder", folder);
    ASSERT_TRUE(OpenLastSaveFolder(&profile));
    EXPECT_EQ(desktop.opened.last(), folder);
    EXPECT_EQ(boxes.count(), 0);

    // The setting still names the folder after it is deleted. The call must then return false
    // without asking the desktop, so the number of opened paths stays at 2.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(OpenLastSaveFolder(&profile));
    EXPECT_EQ(desktop.opened.size(), 2);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Folder \"" + folder + "\" is not available");
    EXPECT_EQ(boxes.boxes()[0].caption, "Lumivol Information");
}

// A folder that no program on this machine opens: said so, with the folder.
TEST(OpenLastSaveFolder, SaysWhenNoProgramCanOpenTheFolder)
{
    platform::Profile profile("Norvane", "Lumivol");
    RecordingDesktop desktop;
    desktop.answer = false;
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = testsupport::sandboxDir() + "/exports/";
    ASSERT_TRUE(QDir().mkpath(folder));
    profile.writeString("Default Settings", "Last Output Folder", folder);

    // The result is true even though the desktop refused, so true does not mean that a window
    // opened; the box is what reports the refusal.
    EXPECT_TRUE(OpenLastSaveFolder(&profile));
    EXPECT_EQ(desktop.opened, QStringList{folder});
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith("No program")) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes()[0].text.contains(folder));
    EXPECT_EQ(boxes.boxes()[0].caption, "Lumivol Information");
}

}  // namespace
