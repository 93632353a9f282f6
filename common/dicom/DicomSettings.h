#pragma once
// The maker's shared DICOM text settings (common settings, section "DICOM"): the
// default character set of new DICOM text and the order in which the three groups of
// a person name are preferred. Loaded once per process on first use; a changed value
// takes effect at the next start.

#include <QString>

#include <mutex>

namespace common {

class CDicomCharacterRepertoire;

struct DicomSettings {
    QString characterRepertoire = QStringLiteral("ISO_IR 100");  // at most 255 characters
    bool singleByteAvailable = true;
    bool phoneticAvailable = false;
    bool ideographicAvailable = false;
    int singleBytePriority = 2;
    int ideographicPriority = 1;
    int phoneticPriority = 0;
    bool loaded = false;
};

// Serialises the one load of the settings.
extern std::mutex DicomSettingsLock;

// Name-group indexes, as in person names.
enum NameGroup { kGroupSingleByte = 0, kGroupIdeographic = 1, kGroupPhonetic = 2, kGroupNone = -1 };

void LoadDicomSettings();
// "Character Repertoire" as stored (also when empty); "ISO_IR 100" when absent.
QString ReadCharacterRepertoireSetting();
QString GetDefaultCharacterSet();
// The repertoire of the default character set; null when that name has none.
CDicomCharacterRepertoire* GetDefaultCharacterRepertoire();
// out[position] := group, positions by the priorities; a position no group names
// stays kGroupNone; a priority outside 0..2 names no position.
void GetNameGroupPriorities(int out[3]);
// The first non-null value in the order of preference; null when all are null.
const QString* SelectNameGroupValue(const QString* singleByte, const QString* ideographic, const QString* phonetic);

}  // namespace common
