// The Options dialog's rules: date-format entries per locale, the pickers' format,
// the folder picker's start folder, the checks of its fields and the local addresses.

#include "fetchwell/settings/LocalAddresses.h"
#include "fetchwell/settings/OptionsRules.h"
#include "platform/LocaleDate.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QNetworkInterface>

#include <clocale>

using namespace fetchwell;

namespace {

// Feeds the system's short date pattern, in lower case as the settings hold it, through
// DateFormatEntries.
TEST(OptionsRules, DateFormatEntriesOfTheLocale)
{
    struct Case {
        const char* locale;
        QStringList entries;
    };
    // The first locale's pattern is one of the five fixed ones and isn't listed twice. The
    // second's, with dots, is not among them, so it makes a sixth entry.
    const Case cases[] = {
        {"en_US.utf8", {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd", "yyyymmdd", "yyyyddmm"}},
        {"de_DE.utf8", {"dd.mm.yyyy", "mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd", "yyyymmdd", "yyyyddmm"}},
    };
    for (const Case& c : cases) {
        // setlocale returns null for a locale that isn't installed, and the test then stops with
        // its name.
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale;
        EXPECT_EQ(DateFormatEntries(platform::shortDatePattern(false).toLower()), c.entries) << c.locale;
    }
    // No fixture restores the locale in this file, so it is put back by hand. The check below
    // passes its pattern directly and doesn't depend on it.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(DateFormatEntries("dd/mm/yyyy"),
              QStringList({"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "yyyymmdd", "yyyyddmm"}));
}

// Covers patterns with slashes, with dots and without separators; days and years must stay in
// lower case.
TEST(OptionsRules, PickerFormatTurnsMonthsUpperCase)
{
    EXPECT_EQ(PickerFormat("dd/mm/yyyy"), QString("dd/MM/yyyy"));
    EXPECT_EQ(PickerFormat("dd.mm.yyyy"), QString("dd.MM.yyyy"));
    EXPECT_EQ(PickerFormat("yyyyddmm"), QString("yyyyddMM"));
}

TEST(OptionsRules, BrowseStartsAtTheNearestExistingFolder)
{
    // A folder made in the test's own sandbox, so the existing part of each path is known.
    const QString base = testsupport::sandboxDir() + "/images";
    ASSERT_TRUE(QDir().mkpath(base));
    struct Case {
        QString folder;
        QString start;
    };
    // "/missing/deeper" takes two cuts to get back to the base. The path with the missing top
    // folder is cut until its only slash is the first character, which gives "/".
    // "relative/missing" runs out of slashes and gives an empty text.
    const Case cases[] = {
        {"", ""},
        {base, base},
        {base + "/", base},
        {base + "/missing/deeper", base},
        {"/no-such-top-folder/x/y", "/"},
        {"relative/missing", ""},
        {"/", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowseStartFolder(c.folder), c.start) << c.folder.toStdString();
}

// Runs the three checks together through CheckOptionsInput and compares the reported result, one
// row at a time.
TEST(OptionsRules, FieldsAreCheckedInTheDialogsOrder)
{
    struct Case {
        const char* port;
        const char* ae;
        const char* root;
        OptionsCheck expected;
    };
    // Each refused row has one bad field. Spaces around a port or a title are accepted, but "104x"
    // is not a whole number. The long title has 17 characters, and "images" is refused because it
    // is not absolute.
    const Case cases[] = {
        {"104", "CALLING_AE", "/srv/images", OptionsCheck::Ok},
        {" 11112 ", "A", "/", OptionsCheck::Ok},
        {"0", "CALLING_AE", "/srv/images", OptionsCheck::InvalidPort},
        {"65536", "CALLING_AE", "/srv/images", OptionsCheck::InvalidPort},
        {"104x", "CALLING_AE", "/srv/images", OptionsCheck::InvalidPort},
        {"", "CALLING_AE", "/srv/images", OptionsCheck::InvalidPort},
        {"104", "", "/srv/images", OptionsCheck::InvalidAeTitle},
        {"104", "SEVENTEEN_CHARSAE", "/srv/images", OptionsCheck::InvalidAeTitle},
        {"104", "BACK\\SLASH", "/srv/images", OptionsCheck::InvalidAeTitle},
        {"104", "CALL\xc3\x89", "/srv/images", OptionsCheck::InvalidAeTitle},
        {"104", " CALLING_AE ", "/srv/images", OptionsCheck::Ok},
        {"104", "CALLING_AE", "", OptionsCheck::NoRootFolder},
        {"104", "CALLING_AE", "images", OptionsCheck::NoRootFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOptionsInput(c.port, QString::fromUtf8(c.ae), c.root), c.expected) << c.port << " " << c.ae << " " << c.root;
}

// Puts fixed lists in place of the system's, so the result doesn't depend on the host's network.
TEST(LocalAddresses, TheChosenAddressMustBeOneOfTheHosts)
{
    QStringList addresses;
    SetLocalAddressSource([] { return QStringList{"192.168.1.20", "10.0.0.7"}; });
    EXPECT_TRUE(CheckReceiveAddress("10.0.0.7", addresses));
    // The list is handed over in the source's order, not sorted.
    EXPECT_EQ(addresses, QStringList({"192.168.1.20", "10.0.0.7"}));
    EXPECT_FALSE(CheckReceiveAddress("10.0.0.8", addresses));
    EXPECT_FALSE(CheckReceiveAddress("", addresses));
    // With no addresses at all, one accepted earlier is refused, and the list from the earlier
    // calls is replaced, not added to.
    SetLocalAddressSource([] { return QStringList(); });
    EXPECT_FALSE(CheckReceiveAddress("10.0.0.7", addresses));
    EXPECT_TRUE(addresses.isEmpty());
    // The source is shared by the process; without this, later callers of GetLocalIpAddresses
    // would still get the empty list.
    SetLocalAddressSource(nullptr);
}

// Compares SystemLocalIpAddresses with a list built from Qt's own enumeration, so it needs a host
// whose loopback interface is up.
TEST(LocalAddresses, TheSystemsListLeavesLoopbackOut)
{
    // Qt's view of the interfaces is the independent count: every IPv4 address of an
    // interface that is up, loopback left out, in any order.
    QStringList expected;
    bool loopbackSeen = false;
    for (const QNetworkInterface& netInterface : QNetworkInterface::allInterfaces()) {
        if (!(netInterface.flags() & QNetworkInterface::IsUp))
            continue;
        // One interface can hold several addresses, IPv6 among them, so the protocol is tested for
        // each entry.
        for (const QNetworkAddressEntry& entry : netInterface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (netInterface.flags() & QNetworkInterface::IsLoopBack)
                loopbackSeen = loopbackSeen || entry.ip() == QHostAddress(QHostAddress::LocalHost);
            else
                expected << entry.ip().toString();
        }
    }
    ASSERT_TRUE(loopbackSeen);  // there is a loopback address to leave out
    QStringList addresses = SystemLocalIpAddresses();
    EXPECT_FALSE(addresses.contains("127.0.0.1"));
    // Both lists are sorted because the two enumerations needn't give the same order.
    addresses.sort();
    expected.sort();
    EXPECT_EQ(addresses, expected);
}

}  // namespace
