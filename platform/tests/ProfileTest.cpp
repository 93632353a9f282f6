/*
 * Checks that a profile turns a company and a program name into a key path below Software and
 * keeps settings there in a SettingsStore. A test can pass a store of its own; the application
 * profile writes to the shared instance. Key paths and value names are found whatever their case.
 */
#include "platform/Profile.h"

#include "platform/SettingsStore.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using platform::Profile;
using platform::SettingsStore;

namespace {

TEST(Profile, KeyPathsBelowTheRegistryKey)
{
    const Profile profile("Norvane", "Fetchwell");
    EXPECT_EQ(profile.profileKeyPath(), "Software\\Norvane\\Fetchwell");
    EXPECT_EQ(profile.sectionKeyPath("Settings"), "Software\\Norvane\\Fetchwell\\Settings");
}

TEST(Profile, ReadsGiveTheStoredValueOrTheCallersDefault)
{
    SettingsStore store(testsupport::sandboxDir() + "/profile/registry.reg");
    Profile profile("Norvane", "Lumivol", &store);
    const QString section = "Default Settings";
    const QString keyPath = profile.sectionKeyPath(section);
    ASSERT_TRUE(profile.writeInt(section, "Negative", -5));
    // Written directly to the store, as text: getInt reads " 42 " as 42 despite the blanks, while
    // "abc" is no number and gives the caller's 99.
    ASSERT_TRUE(store.writeString(keyPath, "Decimal", " 42 "));
    ASSERT_TRUE(store.writeString(keyPath, "Word", "abc"));

    struct Case {
        const char* key;
        int expected;
    };
    const Case ints[] = {{"Negative", -5}, {"Decimal", 42}, {"Word", 99}, {"Missing", 99}};
    for (const Case& c : ints)
        EXPECT_EQ(profile.getInt(section, c.key, 99), c.expected) << c.key;

    ASSERT_TRUE(profile.writeString(section, "Folder", "/data/out"));
    EXPECT_EQ(profile.getString(section, "folder", "none"), "/data/out");
    EXPECT_EQ(profile.getString(section, "Missing", "none"), "none");
    // The -5 is kept in 32 bits and read back unsigned: 4294967296 - 5 = 4294967291.
    EXPECT_EQ(profile.getString(section, "Negative", "none"), "4294967291") << "a dword reads as its decimal text";
}

TEST(Profile, ApplicationProfileFollowsStartUp)
{
    // Has to be checked first, as setApplicationProfile changes the profile for the whole process.
    EXPECT_EQ(platform::applicationProfile().profileKeyPath(), "Software\\Norvane\\platform_tests");

    platform::setApplicationProfile("Norvane", "Lumivol");
    ASSERT_TRUE(platform::applicationProfile().writeInt("Default Settings", "MIPS", 1));
    quint32 value = 0;
    ASSERT_TRUE(SettingsStore::instance().readDword("Software\\Norvane\\lumivol\\Default Settings", "MIPS", value));
    EXPECT_EQ(value, 1u);
}

}  // namespace
