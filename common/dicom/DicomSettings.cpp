/*
 * Keeps one process-wide copy of the DICOM text settings and answers questions from it. The
 * getters reach it through current(), which loads it on first use, so no caller has to load it
 * beforehand. After the load the copy is only read, and that is why the getters return values from
 * it without taking the lock.
 */
#include "common/dicom/DicomSettings.h"

#include "common/app/RegistryHelpers.h"
#include "common/dicom/CharacterRepertoireRegistry.h"

#include <atomic>

namespace common {

std::mutex DicomSettingsLock;

namespace {

const QString kSection = QStringLiteral("DICOM");
constexpr int kMaxRepertoireName = 255;

DicomSettings settings;
std::atomic<bool> loaded{false};

// When the read returns false the field is left alone, so the default from the struct's
// declaration stands.
void readBool(const char* name, bool& field)
{
    bool value = false;
    if (GetCommonProfileBool(kSection, QLatin1String(name), value))
        field = value;
}

void readInt(const char* name, int& field)
{
    int value = 0;
    if (GetCommonProfileInt(kSection, QLatin1String(name), value))
        field = value;
}

const DicomSettings& current()
{
    // The acquire pairs with the release store that ends the load: a thread that sees true here
    // also sees every field written before it.
    if (!loaded.load(std::memory_order_acquire))
        LoadDicomSettings();
    return settings;
}

}  // namespace

void LoadDicomSettings()
{
    std::lock_guard<std::mutex> lock(DicomSettingsLock);
    // Two threads can both find the flag unset; the second waits for the lock and must leave here,
    // or it would rewrite fields that others already read unlocked.
    if (loaded.load(std::memory_order_relaxed))
        return;
    settings.characterRepertoire = ReadCharacterRepertoireSetting().left(kMaxRepertoireName);
    readBool("PN Single Byte Available", settings.singleByteAvailable);
    readBool("PN Phonetic Available", settings.phoneticAvailable);
    readBool("PN Ideographic Available", settings.ideographicAvailable);
    readInt("PN Single Byte Priority", settings.singleBytePriority);
    readInt("PN Ideographic Priority", settings.ideographicPriority);
    readInt("PN Phonetic Priority", settings.phoneticPriority);
    settings.loaded = true;
    loaded.store(true, std::memory_order_release);
}

QString ReadCharacterRepertoireSetting()
{
    QString value;
    if (!GetCommonProfileString(kSection, QStringLiteral("Character Repertoire"), value))
        return QStringLiteral("ISO_IR 100");
    return value;
}

QString GetDefaultCharacterSet()
{
    return current().characterRepertoire;
}

CDicomCharacterRepertoire* GetDefaultCharacterRepertoire()
{
    return FindCharacterRepertoire(GetDefaultCharacterSet());
}

// With the default priorities (single byte 2, ideographic 1, phonetic 0) out becomes phonetic,
// ideographic, single byte. If phonetic were 1 as well, ideographic would overwrite it at position
// 1 and position 0 would stay kGroupNone.
void GetNameGroupPriorities(int out[3])
{
    const DicomSettings& s = current();
    for (int i = 0; i < 3; ++i)
        out[i] = kGroupNone;
    // Written in this order, so of two equal priorities the later group wins.
    const int order[][2] = {{s.phoneticPriority, kGroupPhonetic},
                            {s.ideographicPriority, kGroupIdeographic},
                            {s.singleBytePriority, kGroupSingleByte}};
    for (const auto& [position, group] : order) {
        if (position >= 0 && position < 3)
            out[position] = group;
    }
}

const QString* SelectNameGroupValue(const QString* singleByte, const QString* ideographic, const QString* phonetic)
{
    // Indexed by NameGroup, so the order here has to follow the values of that enum.
    const QString* values[] = {singleByte, ideographic, phonetic};
    int order[3];
    GetNameGroupPriorities(order);
    for (const int group : order) {
        if (group != kGroupNone && values[group])
            return values[group];
    }
    return nullptr;
}

}  // namespace common
