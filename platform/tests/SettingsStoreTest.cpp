/*
 * Exercises SettingsStore against real files: a test writes through the store or places bytes on
 * disk by hand, then checks what a read returns and what the file holds. Tests that use instance()
 * work on the user's store, whose path comes from the environment; tests that need their own path,
 * or a reader with nothing loaded yet, build a separate SettingsStore. The part of a second
 * program is played by this same binary, started again with --child and the name of an entry
 * registered here, and the child's exit code carries its result back.
 */
#include "platform/SettingsStore.h"

#include "platform/FileNameText.h"

#include "platform/tests/FileSizeLimit.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using platform::SettingsStore;

namespace {

// The key carries no root name; the store files it under HKEY_CURRENT_USER, as the checks of the
// file's text show. It is defined above the child registrations because objects of one file are
// initialised in the order of their definitions.
const QString kKey = QStringLiteral("Software\\Norvane\\Lumivol\\Default Settings");

// Gives empty bytes both for a file that cannot be opened and for an empty one, so a test that
// compares before and after must first make sure that the file has content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, since QFile creates only the file itself. The data is complete
// on disk when the function returns, because the QFile's destructor flushes and closes it.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT leaves only the function it stands in and so needs a void one: after a failure
    // here the calling test still goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Child entries: write or check one value of the user's store.
//   settings-write <name> <text>           writes a string value
//   settings-expect <name> <text>          exit 0 when the value reads so
//   settings-write-many <prefix> <count>   writes <prefix>0 ... as dword values
const testsupport::ChildRegistration writeChild("settings-write", [](const QStringList& args) {
    // QStringList::value gives an empty string for an argument that is not there, so a short
    // command line writes an empty name or text instead of crashing.
    return SettingsStore::instance().writeString(kKey, args.value(0), args.value(1)) ? 0 : 1;
});
const testsupport::ChildRegistration expectChild("settings-expect", [](const QStringList& args) {
    QString value;
    // A failed read and a different text both end in 1. A dword can be checked here too, by its
    // decimal text, because readString converts it.
    return SettingsStore::instance().readString(kKey, args.value(0), value) && value == args.value(1) ? 0 : 1;
});
const testsupport::ChildRegistration writeManyChild("settings-write-many", [](const QStringList& args) {
    // Each value equals its index, so the reader can tell a wrong value from a right one. The
    // first failed write ends the child with 1; a count that is no number reads as 0 and writes
    // nothing.
    for (int i = 0; i < args.value(1).toInt(); ++i) {
        if (!SettingsStore::instance().writeDword(kKey, args.value(0) + QString::number(i), quint32(i)))
            return 1;
    }
    return 0;
});

// The fixture keeps no state and resets nothing itself.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Asks the store for its path instead of building it again, so a test edits the very file that
    // the store reads.
    QString storePath() const { return SettingsStore::instance().filePath(); }
};

TEST_F(SettingsStoreTest, UsesTheUsersConfigFolder)
{
    // Needs XDG_CONFIG_HOME to be set: with an empty variable the expected path would begin at the
    // root folder.
    EXPECT_EQ(storePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Norvane/registry.reg");
}

TEST_F(SettingsStoreTest, ValueWrittenByOneProcessIsReadByTheOther)
{
    SettingsStore& store = SettingsStore::instance();
    QString value;
    EXPECT_FALSE(store.readString(kKey, "Last Folder", value));  // also caches "no file"

    // The child changes the file behind this process's back, so the next read must notice that the
    // remembered "no file" no longer holds.
    ASSERT_EQ(testsupport::runProgram(testsupport::selfPath(),
                                      {"--child", "settings-write", "Last Folder", "/data/first"}), 0);
    ASSERT_TRUE(store.readString(kKey, "Last Folder", value));
    EXPECT_EQ(value, "/data/first");

    // A second change of the same size, right after the first, is seen too.
    ASSERT_EQ(testsupport::runProgram(testsupport::selfPath(),
                                      {"--child", "settings-write", "Last Folder", "/data/secnd"}), 0);
    // Both texts have 11 characters, so the file keeps its size, and the two writes may lie close
    // together in time. A cache that looked only at size and a coarse time stamp would still
    // answer "/data/first".
    ASSERT_TRUE(store.readString(kKey, "Last Folder", value));
    EXPECT_EQ(value, "/data/secnd");

    // Now the other way round: this process writes and the child reads. The check of "Last Folder"
    // shows that the write added to the child's values instead of replacing them.
    ASSERT_TRUE(store.writeString(kKey, "Station", "Lab"));
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "settings-expect", "Station", "Lab"}), 0);
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(),
                                      {"--child", "settings-expect", "Last Folder", "/data/secnd"}), 0);

    // A write with no read since the other process wrote keeps what it wrote.
    ASSERT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "settings-write", "Port", "1104"}), 0);
    // What this store last loaded does not contain "Port". The write must take in the file's
    // present content before it changes it, or the child's value would be lost.
    ASSERT_TRUE(store.writeString(kKey, "Station", "Archive"));
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "settings-expect", "Port", "1104"}), 0);
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "settings-expect", "Station", "Archive"}),
              0);
}

// Thousands of keys, as a store shared by both programs gathers them: each key and
// value is found whatever the case it is asked in, also after values around it were
// deleted, and a write changes only its own line.
TEST_F(SettingsStoreTest, AmongManyKeysEachValueIsFoundAndChangedInItsPlace)
{
    constexpr int kKeys = 3000;
    QByteArray edited = "Windows Registry Editor Version 5.00\n\n";
    for (int k = 0; k < kKeys; ++k) {
        edited += "[HKEY_CURRENT_USER\\Software\\Norvane\\Studies\\Study " + QByteArray::number(k) + "]\n";
        // The number is k * 10 + v in hex without leading zeros: key 7 gets 46, 47 and 48, which
        // stand for 70, 71 and 72. The store therefore has to accept fewer than eight digits.
        for (int v = 0; v < 3; ++v)
            edited += "\"Value" + QByteArray::number(v) + "\"=dword:" + QByteArray::number(k * 10 + v, 16) + "\n";
        edited += "\n";
    }
    // Letters outside ASCII must fold too: this key and name are asked for below as ÜBERSICHT and
    // größe.
    edited += "[HKEY_CURRENT_USER\\Software\\Norvane\\Übersicht]\n\"Größe\"=\"groß\"\n";
    writeFile(storePath(), edited);

    SettingsStore& store = SettingsStore::instance();
    // Spells each part of the key in another case than the file does, so every lookup through it
    // depends on the comparison without case.
    const auto study = [](int k) { return QStringLiteral("SOFTWARE\\norvane\\STUDIES\\study %1").arg(k); };
    // The step of 499 samples seven keys from 0 to 2994, spread over the whole file, without
    // reading all 9000 values.
    for (int k = 0; k < kKeys; k += 499) {
        quint32 value = 0;
        ASSERT_TRUE(store.readDword(study(k), "VALUE2", value)) << k;
        EXPECT_EQ(value, quint32(k * 10 + 2)) << k;
    }
    QString text;
    ASSERT_TRUE(store.readString("Software\\Norvane\\ÜBERSICHT", "größe", text));
    EXPECT_EQ(text, "groß");

    ASSERT_TRUE(store.deleteValue(study(7), "value0"));
    // The first call removed the value, so the same name in another case finds nothing and the
    // call reports false.
    EXPECT_FALSE(store.deleteValue(study(7), "Value0"));
    // An existing value is changed on its own line and keeps the spelling "Value2". "Value0" was
    // deleted before, so the next write adds it as a new line at the end of its key.
    ASSERT_TRUE(store.writeDword(study(7), "value2", 5));
    ASSERT_TRUE(store.writeDword(study(7), "Value0", 6));
    quint32 value = 0;
    ASSERT_TRUE(store.readDword(study(7), "Value1", value));
    EXPECT_EQ(value, 71u);
    const QByteArray written = readFile(storePath());
    // The expected block shows the order after these steps: Value1, Value2, then the re-added
    // Value0, still ahead of the blank line that ends the key. Value1 was loaded as 47 and is
    // written with eight digits.
    const QByteArray seventh = "[HKEY_CURRENT_USER\\Software\\Norvane\\Studies\\Study 7]\n"
                               "\"Value1\"=dword:00000047\n\"Value2\"=dword:00000005\n\"Value0\"=dword:00000006\n\n";
    EXPECT_TRUE(written.contains(seventh)) << written.mid(written.indexOf("Study 7]") - 40, 200).constData();
    // 3000 study keys and the one with the umlaut make 3001. A higher count would mean that a
    // write in another case had opened a second section for a key that was there.
    EXPECT_EQ(written.count("[HKEY_CURRENT_USER"), kKeys + 1);
}

// A write that cannot reach the disk changes nothing that a later read sees.
TEST_F(SettingsStoreTest, AFailedWriteLeavesNoTraceInLaterReads)
{
    SettingsStore& store = SettingsStore::instance();
    ASSERT_TRUE(store.writeString(kKey, "Kept", "old"));
    const QByteArray before = readFile(storePath());
    {
        // The file may grow by 10 bytes at most, and each text below needs 200. The braces bound
        // the limit's life, so that the later write of "Added" can succeed.
        testsupport::FileSizeLimit limit(rlim_t(before.size() + 10));
        EXPECT_FALSE(store.writeString(kKey, "Kept", QString(200, QLatin1Char('x'))));
        EXPECT_FALSE(store.writeString(kKey, "Added", QString(200, QLatin1Char('y'))));
    }
    // The file must be the same byte for byte: a write that breaks off halfway may not leave a
    // shortened store behind.
    EXPECT_EQ(readFile(storePath()), before);
    QString value;
    // Reads through the same object, which would show the new text if the failed write had stayed
    // in the store's memory.
    ASSERT_TRUE(store.readString(kKey, "Kept", value));
    EXPECT_EQ(value, "old");
    EXPECT_FALSE(store.readString(kKey, "Added", value));
    ASSERT_TRUE(store.writeString(kKey, "Added", "now"));
    ASSERT_TRUE(store.readString(kKey, "Added", value));
    EXPECT_EQ(value, "now");
}

TEST_F(SettingsStoreTest, KeysAndNamesCompareWithoutCaseAndKeepTheirFirstCase)
{
    SettingsStore& store = SettingsStore::instance();
    ASSERT_TRUE(store.writeDword(kKey, "MIPS", 1));
    // Differs from the first write only in case, so it has to change that value from 1 to 0 and
    // not add a key or a name.
    ASSERT_TRUE(store.writeDword("software\\NORVANE\\lumivol\\default settings", "mips", 0));

    // Starts at 7, a number that neither write used, so a read that reports success without
    // storing anything is noticed.
    quint32 value = 7;
    ASSERT_TRUE(store.readDword("SOFTWARE\\norvane\\LUMIVOL\\DEFAULT SETTINGS", "Mips", value));
    EXPECT_EQ(value, 0u);

    const QByteArray text = readFile(storePath());
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Norvane\\Lumivol\\Default Settings]\n\"MIPS\"=dword:00000000\n"))
        << text.constData();
    EXPECT_EQ(text.count("MIPS"), 1) << text.constData();
    // The count above looks for capitals only and would miss a second line named "mips"; in lower
    // case both spellings are caught.
    EXPECT_FALSE(text.toLower().contains("\"mips\"=dword:00000000\n\"mips\"")) << text.constData();
}

TEST_F(SettingsStoreTest, FailedReadLeavesTheCallersValue)
{
    SettingsStore& store = SettingsStore::instance();
    ASSERT_TRUE(store.writeString(kKey, "Text", "12"));
    ASSERT_TRUE(store.writeDword(kKey, "Number", 42));

    struct Case {
        const char* what;
        QString key;
        QString name;
    };
    // "Tex" is the beginning of the existing name "Text": names must match in full.
    const Case missing[] = {
        {"missing key", "Software\\Norvane\\Nothing", "Text"},
        {"missing value", kKey, "Other"},
        {"prefix of a name", kKey, "Tex"},
    };
    for (const Case& c : missing) {
        // Both variables start with values that are not in the store, so any assignment by a
        // failed read shows.
        QString text = "kept";
        quint32 dword = 5;
        EXPECT_FALSE(store.readString(c.key, c.name, text)) << c.what;
        EXPECT_FALSE(store.readDword(c.key, c.name, dword)) << c.what;
        EXPECT_EQ(text, "kept") << c.what;
        EXPECT_EQ(dword, 5u) << c.what;
    }

    quint32 dword = 5;
    // The text is "12", yet it is not parsed as a number. The conversion works in one direction
    // only: readString below turns the dword 42 into "42".
    EXPECT_FALSE(store.readDword(kKey, "Text", dword)) << "a string is no dword";
    EXPECT_EQ(dword, 5u);
    QString text;
    ASSERT_TRUE(store.readString(kKey, "Number", text));
    EXPECT_EQ(text, "42");
}

TEST_F(SettingsStoreTest, LongAndSpecialTextsRoundTrip)
{
    QString longText;
    // Cycles through eight characters, 625 times each, among them the backslash and the quote that
    // need escaping and two characters that take several bytes in UTF-8.
    for (int i = 0; i < 5000; ++i)
        longText += QChar(u"ab\\\"|,é日"[i % 8]);
    struct Case {
        const char* name;
        QString text;
    };
    // The path ends in a backslash, which would escape the closing quote if it were written
    // singly. An empty name stands for the key's default value, which the file writes as @ without
    // quotes.
    const Case cases[] = {
        {"Long", longText},
        {"Path", "C:\\ImageRoot\\"},
        {"Quotes", "\"quoted\" \\\"twice\\\""},
        {"Empty", ""},
        {"", "the key's default value"},
    };

    // A new folder, created by the first write.
    const QString path = testsupport::sandboxDir() + "/fresh/deeper/registry.reg";
    {
        // The writer is gone before the reader is built, so what is read back can only come from
        // the file.
        SettingsStore writer(path);
        for (const Case& c : cases)
            ASSERT_TRUE(writer.writeString(kKey, c.name, c.text)) << c.name;
        // Larger than a signed 32-bit number can hold, so a detour through int on the way out or
        // back would show.
        ASSERT_TRUE(writer.writeDword(kKey, "Big", 0xDEADBEEFu));
    }
    SettingsStore reader(path);
    for (const Case& c : cases) {
        QString value;
        ASSERT_TRUE(reader.readString(kKey, c.name, value)) << c.name;
        EXPECT_EQ(value, c.text) << c.name;
    }
    quint32 dword = 0;
    ASSERT_TRUE(reader.readDword(kKey, "Big", dword));
    EXPECT_EQ(dword, 0xDEADBEEFu);

    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n\n"));
    EXPECT_TRUE(text.contains("\"Big\"=dword:deadbeef\n"));
    // In the file each backslash is doubled: the C++ literal's four backslashes stand for two
    // characters there.
    EXPECT_TRUE(text.contains("\"Path\"=\"C:\\\\ImageRoot\\\\\"\n"));
    EXPECT_TRUE(text.contains("@=\"the key's default value\"\n"));
}

TEST_F(SettingsStoreTest, LineBreaksInNamesAreRefusedAndValuesKeepThem)
{
    SettingsStore& store = SettingsStore::instance();
    ASSERT_TRUE(store.writeString(kKey, "Name", "before"));
    const QByteArray before = readFile(storePath());

    // Names and keys have to stay on one line. A line break in the key would put "[Injected]" on a
    // line of its own, where it would be loaded as another key.
    EXPECT_FALSE(store.writeString(kKey, "Na\rme", "x"));
    EXPECT_FALSE(store.writeDword(kKey + "\n[Injected]", "Name", 1));
    // Both calls must be refused before anything is written, so the file is compared as a whole.
    EXPECT_EQ(readFile(storePath()), before);

    // A value with line breaks goes into the file in hex form and reads back whole.
    EXPECT_TRUE(store.writeString(kKey, "Name", "two\nlines\r\n[Injected]"));
    // The bracketed text may not appear in plain form, or the next load could take it for a
    // section line.
    EXPECT_FALSE(readFile(storePath()).contains("[Injected]"));
    QString text;
    EXPECT_TRUE(store.readString(kKey, "Name", text));
    EXPECT_EQ(text, "two\nlines\r\n[Injected]");
}

// A folder named in Latin-1, Shift-JIS or with stray bytes has a text that UTF-8 cannot
// carry: it goes into the file in hex form and reads back as the same name. Texts that
// UTF-8 carries, astral characters too, keep their quoted form.
TEST_F(SettingsStoreTest, AFileNameThatIsNotUtf8KeepsEveryByte)
{
    const struct {
        const char* name;
        QByteArray bytes;
        // Tells which form the value must have in the file: its bytes unchanged between quotes, or
        // hex.
        bool quoted;
    } cases[] = {
        {"Latin1", "/data/caf\xe9 \xc9t\xe9", false},
        {"ShiftJis", "/data/\x83\x66\x81\x5b\x83\x5e", false},
        {"Invalid", "/data/\xff\xfe\xc3", false},
        {"Utf8", "/data/caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9d\x84\x9e", true},
    };
    SettingsStore& store = SettingsStore::instance();
    for (const auto& c : cases)
        ASSERT_TRUE(store.writeString(kKey, c.name, platform::fileNameText(c.bytes))) << c.name;

    // A separate store has to parse the file, while the one that wrote it could answer from
    // memory.
    SettingsStore reader(storePath());
    const QByteArray file = readFile(storePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        ASSERT_TRUE(reader.readString(kKey, c.name, text));
        QByteArray narrow;
        // Goes the whole way back from text to file name bytes; comparing the texts alone would
        // not show that the name still opens the same file.
        ASSERT_TRUE(platform::narrowFileName(text, narrow));
        EXPECT_EQ(narrow, c.bytes);
        // Exactly one of the two forms is expected in each case, so both checks derive from the
        // same flag.
        EXPECT_EQ(file.contains("\"" + QByteArray(c.name) + "\"=\"" + c.bytes + "\"\n"), c.quoted);
        EXPECT_EQ(file.contains("\"" + QByteArray(c.name) + "\"=hex(1):"), !c.quoted);
    }
    // A question mark is what a lossy conversion commonly puts in place of a character it cannot
    // carry. None of the names or values has one.
    EXPECT_FALSE(file.contains('?'));
}

TEST_F(SettingsStoreTest, HandEditedFileLoadsWhatItCanAndKeepsTheRest)
{
    // No header, CRLF, odd spacing, comments, a broken line, an unknown type, a value
    // given twice, a lone backslash, a line that is not UTF-8 and a deletion line.
    const QByteArray edited =
        "; settings copied from the old workstation\r\n"
        "\r\n"
        "  [ HKEY_CURRENT_USER\\Software\\Norvane\\Lumivol\\Default Settings ]  \r\n"
        "\"Spaced\"   =   \"value\"   \r\n"
        "\"Broken\"=\"no closing quote\r\n"
        "\"Hex\"=hex:01,02,03\r\n"
        "\"Count\"=DWORD:0000002A\r\n"
        "\"Folder\"=\"C:\\temp\"\r\n"
        "\"Count\"=dword:00000010\r\n"
        "; keep me\r\n"
        "\"Latin\"=\"M\xFCller\"\r\n"
        "\"TooLong\"=dword:123456789\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
        "[HKEY_CURRENT_USER\\Software\\Norvane\\Fetchwell\\Settings]\r\n"
        "@=\"default\"\r\n";
    writeFile(storePath(), edited);

    SettingsStore& store = SettingsStore::instance();
    struct Case {
        const char* name;
        bool found;
        QString text;
    };
    // The later of two lines wins: "Count" is first 2A, which is 42, and then hex 10, which reads
    // as "16". The single backslash in "Folder" is kept as it stands. "TooLong" has nine digits,
    // one more than a dword can have, so it is not found instead of being cut.
    const Case cases[] = {
        {"Spaced", true, "value"},      {"Broken", false, {}},     {"Hex", false, {}},
        {"Count", true, "16"},          {"Folder", true, "C:\\temp"}, {"Latin", true, "Müller"},
        {"TooLong", false, {}},
    };
    for (const Case& c : cases) {
        QString value;
        EXPECT_EQ(store.readString(kKey, c.name, value), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(value, c.text) << c.name;
        }
    }
    QString value;
    // This key follows the broken lines and the deletion line, so it shows that loading goes on
    // after them.
    EXPECT_TRUE(store.readString("Software\\Norvane\\Fetchwell\\Settings", "", value));
    EXPECT_EQ(value, "default");

    // A write keeps every line that it could not load.
    ASSERT_TRUE(store.writeString(kKey, "Added", "new"));
    const QByteArray text = readFile(storePath());
    // Lines that were not understood come back with their text unchanged, while loaded ones are
    // written anew: "Latin" is now UTF-8, and the line ends have lost their carriage returns.
    for (const char* kept : {"; settings copied from the old workstation\n", "\"Broken\"=\"no closing quote\n",
                             "\"Hex\"=hex:01,02,03\n", "; keep me\n", "\"TooLong\"=dword:123456789\n",
                             "[-HKEY_CURRENT_USER\\Software\\Old]\n", "\"Added\"=\"new\"\n",
                             "\"Count\"=dword:00000010\n", "\"Latin\"=\"Müller\"\n"})
        EXPECT_TRUE(text.contains(kept)) << kept << "\n---\n" << text.constData();
    EXPECT_FALSE(text.contains('\r'));
}

TEST_F(SettingsStoreTest, Utf16ExportIsRead)
{
    // Begins with a byte order mark, by which a reader can tell UTF-16 from the store's own UTF-8.
    const QString exported = QStringLiteral("\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Norvane\\Lumivol\\Default Settings]\r\n"
                                            "\"Name\"=\"Zoë\"\r\n");
    // utf16() gives two-byte units in the machine's byte order, and size() counts units, hence the
    // doubling.
    writeFile(storePath(), QByteArray(reinterpret_cast<const char*>(exported.utf16()), exported.size() * 2));
    QString value;
    ASSERT_TRUE(SettingsStore::instance().readString(kKey, "Name", value));
    EXPECT_EQ(value, "Zoë");
}

TEST_F(SettingsStoreTest, UnreadableOrUnwritableStoreFailsWithoutDamage)
{
    // The store's folder would have to be made below a regular file.
    const QString blocker = testsupport::sandboxDir() + "/blocker";
    // Folders cannot be made below a regular file, not even by root, so this fails whatever user
    // runs the tests.
    writeFile(blocker, "x");
    SettingsStore belowFile(blocker + "/Norvane/registry.reg");
    EXPECT_FALSE(belowFile.writeString(kKey, "Name", "value"));
    QString value = "kept";
    EXPECT_FALSE(belowFile.readString(kKey, "Name", value));
    EXPECT_EQ(value, "kept");

    // The store's path is a folder: it cannot be read, so it must not be written over.
    const QString folder = testsupport::sandboxDir() + "/folderstore/registry.reg";
    // mkpath makes registry.reg itself a folder, and the one inside it later proves that the
    // failed write removed nothing.
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    SettingsStore notAFile(folder);
    EXPECT_FALSE(notAFile.writeString(kKey, "Name", "value"));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
}

// A named pipe in the store's place is no settings file: reads and writes fail at
// once instead of waiting for a writer to the pipe, and the pipe stays.
TEST_F(SettingsStoreTest, ANamedPipeInPlaceOfTheFileIsRefusedAtOnce)
{
    const QString path = testsupport::sandboxDir() + "/pipestore/registry.reg";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray nativePath = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(nativePath.constData(), 0600), 0);
    SettingsStore store(path);
    // Runs on another thread so that a store that blocks on the pipe can be noticed and released.
    // The store is declared before the future and so outlives the task that refers to it.
    auto attempt = std::async(std::launch::async, [&store] {
        QString value = "kept";
        const bool read = store.readString(kKey, "Name", value);
        const bool written = store.writeString(kKey, "Name", "value");
        return !read && !written && value == "kept";
    });
    // Must be noted before the loop below, which helps a stuck task to its end and would hide the
    // delay.
    const bool ended = attempt.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The destructor of a future from std::async waits for its task, so leaving the test with the
    // task still stuck would hang the whole run.
    while (attempt.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Stuck in open(): a writer that comes and goes lets it return.
        const int writer = ::open(nativePath.constData(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK, opening a pipe for writing fails at once while no reader has it open;
        // the loop then simply tries again.
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(ended) << "the store waited on the pipe";
    EXPECT_TRUE(attempt.get());
    struct stat st;
    ASSERT_EQ(::stat(nativePath.constData(), &st), 0);
    // A store that writes a new file and renames it into place would have replaced the pipe by a
    // regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SettingsStoreTest, ConcurrentWritersInTwoProcessesLoseNothing)
{
    constexpr int kPerWriter = 150;
    QProcess child;
    child.start(testsupport::selfPath(),
                {"--child", "settings-write-many", "Child", QString::number(kPerWriter)});
    // Waits for the child to be running before the threads start, so that the writers of the two
    // processes can overlap.
    ASSERT_TRUE(child.waitForStarted(10000));

    // Two threads of this process write through one store object at the same time.
    SettingsStore& store = SettingsStore::instance();
    std::vector<std::thread> threads;
    for (const char* prefix : {"First", "Second"}) {
        threads.emplace_back([&store, prefix] {
            // Each writer has its own prefix, so no two write the same value, and any missing one
            // was lost to another writer's save.
            for (int i = 0; i < kPerWriter; ++i)
                EXPECT_TRUE(store.writeDword(kKey, prefix + QString::number(i), quint32(i)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(child.waitForFinished(60000));
    // The child stops with 1 at its first failed write, so 0 means that all of its 150 values were
    // accepted.
    ASSERT_EQ(child.exitCode(), 0);

    SettingsStore fresh(storePath());
    int found = 0;
    for (const char* prefix : {"Child", "First", "Second"}) {
        for (int i = 0; i < kPerWriter; ++i) {
            quint32 value = 0;
            // Value 0 equals the variable's starting value, so the result of the read has to count
            // as well.
            if (fresh.readDword(kKey, prefix + QString::number(i), value) && value == quint32(i))
                ++found;
        }
    }
    EXPECT_EQ(found, 3 * kPerWriter);
}

}  // namespace
