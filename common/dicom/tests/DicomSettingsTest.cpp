// The "DICOM" common settings. Each case runs in a child process, since the settings
// are loaded once per process: the parent stores the values, the child answers.

#include "common/app/RegistryHelpers.h"
#include "common/dicom/CharacterRepertoire.h"
#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicom/DicomSettings.h"
#include "platform/SettingsStore.h"
#include "testsupport/TestSupport.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using common::BuildCommonKeyPath;
using common::CDicomCharacterRepertoire;
using common::DicomSettings;
using common::GetDefaultCharacterRepertoire;
using common::GetDefaultCharacterSet;
using common::GetNameGroupPriorities;
using common::SelectNameGroupValue;
using common::g_pDicomCRDefault;

namespace {

// Packs the answers into one line that the parent can compare. The brackets make an empty
// character set visible, and the default repertoire is recognised by its pointer, not by its name.
QString describeSettings()
{
    CDicomCharacterRepertoire* repertoire = GetDefaultCharacterRepertoire();
    int order[3];
    GetNameGroupPriorities(order);
    const QString single = "single", ideo = "ideo", phon = "phon";
    const QString* all = SelectNameGroupValue(&single, &ideo, &phon);
    // Leaving out the single-byte value shows the second choice: with the order 0,1,2 the first
    // call picks "single" and this one "ideo".
    const QString* noSingle = SelectNameGroupValue(nullptr, &ideo, &phon);
    return QStringLiteral("[%1]|%2|%3,%4,%5|%6|%7")
        .arg(GetDefaultCharacterSet(),
             repertoire ? (repertoire == g_pDicomCRDefault ? QStringLiteral("default")
                                                           : QString::fromLatin1(repertoire->GetName()))
                        : QStringLiteral("null"))
        .arg(order[0]).arg(order[1]).arg(order[2])
        .arg(all ? *all : "null", noSingle ? *noSingle : "null");
}

// Registers under the name that runWith passes after --child, so the test program can start itself
// again and only print its settings.
testsupport::ChildRegistration describe("dicom-settings", [](const QStringList&) {
    QTextStream(stdout) << describeSettings();
    return 0;
});

// Eight threads ask first at once; then the stored value changes, which this process
// must not see any more.
testsupport::ChildRegistration race("dicom-settings-race", [](const QStringList&) {
    // The vector has its full size before the threads start, so each thread writes its own element
    // without a lock and no element moves.
    std::vector<QString> answers(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&answers, i] { answers[i] = GetDefaultCharacterSet(); });
    for (auto& t : threads)
        t.join();
    // The store changes only after all threads have joined, so the first load is certain to have
    // seen the parent's value.
    platform::SettingsStore::instance().writeString(BuildCommonKeyPath("DICOM"), "Character Repertoire", "ISO_IR 100");
    for (const QString& answer : answers) {
        if (answer != "ISO_IR 192")
            return 1;
    }
    // Exit code 1 means that a thread got a wrong first answer, 2 that the later change showed
    // through.
    return GetDefaultCharacterSet() == "ISO_IR 192" ? 0 : 2;
});

struct Stored {
    const char* repertoire;  // null: not stored
    int priorities[3];       // single-byte, ideographic, phonetic; -9: not stored
};

// Writes the given values and lets a fresh child report them. Values marked as not stored are
// skipped, not deleted, so the caller has to clear the store first.
QString runWith(const Stored& stored)
{
    auto& store = platform::SettingsStore::instance();
    const QString key = BuildCommonKeyPath("DICOM");
    // Only null skips the write. An empty text is stored, and the tests expect a different answer
    // for it than for a missing value.
    if (stored.repertoire)
        store.writeString(key, "Character Repertoire", stored.repertoire);
    const char* names[] = {"PN Single Byte Priority", "PN Ideographic Priority", "PN Phonetic Priority"};
    for (int i = 0; i < 3; ++i) {
        if (stored.priorities[i] != -9)
            store.writeDword(key, names[i], static_cast<quint32>(stored.priorities[i]));
    }
    QByteArray output;
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "dicom-settings"}, 60000, &output), 0);
    return QString::fromUtf8(output).trimmed();
}

}  // namespace

// The three numbers list the group at each rank, with 0 single-byte, 1 ideographic, 2 phonetic and
// -1 for a free rank. Priorities 7, 5, 1 leave only the phonetic group at rank 1, hence -1,2,-1.
// With 0, 0, 0 the first group keeps rank 0 and the others drop out, so nothing is selected once
// the single-byte value is missing.
TEST(DicomSettings, AnswersFromTheStoredValuesOrTheirDefaults)
{
    struct Case { const char* name; Stored stored; const char* expected; };
    const Case cases[] = {
        {"nothing stored", {nullptr, {-9, -9, -9}}, "[ISO_IR 100]|ISO_IR 100|2,1,0|phon|phon"},
        {"empty set", {"", {-9, -9, -9}}, "[]|default|2,1,0|phon|phon"},
        {"utf-8", {"ISO_IR 192", {-9, -9, -9}}, "[ISO_IR 192]|ISO_IR 192|2,1,0|phon|phon"},
        {"no repertoire", {"ISO_IR 144", {-9, -9, -9}}, "[ISO_IR 144]|null|2,1,0|phon|phon"},
        {"single byte first", {nullptr, {0, 1, 2}}, "[ISO_IR 100]|ISO_IR 100|0,1,2|single|ideo"},
        {"all equal", {nullptr, {0, 0, 0}}, "[ISO_IR 100]|ISO_IR 100|0,-1,-1|single|null"},
        {"out of range", {nullptr, {7, 5, 1}}, "[ISO_IR 100]|ISO_IR 100|-1,2,-1|phon|phon"},
    };
    for (const Case& c : cases) {
        // The store outlives the child processes, so the values of the previous case must go
        // before the next one starts.
        platform::SettingsStore::instance().deleteValue(BuildCommonKeyPath("DICOM"), "Character Repertoire");
        for (const char* name : {"PN Single Byte Priority", "PN Ideographic Priority", "PN Phonetic Priority"})
            platform::SettingsStore::instance().deleteValue(BuildCommonKeyPath("DICOM"), name);
        EXPECT_EQ(runWith(c.stored), c.expected) << c.name;
    }
}

TEST(DicomSettings, LoadsOnceForAllThreadsAndNeverAgain)
{
    // The child expects exactly this value from its eight threads before it stores another one
    // itself.
    platform::SettingsStore::instance().writeString(BuildCommonKeyPath("DICOM"), "Character Repertoire", "ISO_IR 192");
    EXPECT_EQ(testsupport::runProgram(testsupport::selfPath(), {"--child", "dicom-settings-race"}), 0);
}
