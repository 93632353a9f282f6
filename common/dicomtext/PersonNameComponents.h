#pragma once
// DICOM person names (PN): a value of up to three component groups separated by "="
// (single-byte, ideographic, phonetic), each of up to five components separated by
// "^" (family, given, middle, prefix, suffix).
//
// A split name is a fixed-size value, so parsing and checking never allocate. Texts
// are zero-terminated UTF-16; a null text pointer is an error of its own (0x80).
// Findings are reported as error flags, never by exception or message: the low bits
// say what went wrong (texts 23001-23015, see PersonNameStrings.h), the location bits
// which component and group.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace common {

class CDicomCharacterRepertoire;

constexpr int kNameGroupCount = 3;
constexpr int kNameComponentCount = 5;
constexpr int kNameComponentSize = 129;  // 128 units and the terminating zero
constexpr int kNameComponentMax = kNameComponentSize - 1;

// Component indexes, in DICOM order.
enum NameComponent { kFamilyName = 0, kGivenName = 1, kMiddleName = 2, kNamePrefix = 3, kNameSuffix = 4 };

struct PersonNameGroup {
    char16_t component[kNameComponentCount][kNameComponentSize];
};

// Groups by index: 0 single-byte, 1 ideographic, 2 phonetic (see NameGroup in
// common/dicom/DicomSettings.h). A component is empty when its first unit is 0.
struct PersonNameComponents {
    PersonNameGroup group[kNameGroupCount];
};

using NameErrorFlags = quint32;

enum NameErrorFlag : NameErrorFlags {
    kNameErrBackslash = 0x1,
    kNameErrEscape = 0x2,
    kNameErrCaret = 0x4,
    kNameErrEquals = 0x8,
    kNameErrTooLong = 0x10,
    kNameErrControl = 0x20,
    kNameErrNotInRepertoire = 0x40,
    kNameErrNullText = 0x80,
    kNameInFamily = 0x100,
    kNameInGiven = 0x200,
    kNameInMiddle = 0x400,
    kNameInPrefix = 0x800,
    kNameInSuffix = 0x1000,
    kNameInSingleByte = 0x2000,
    kNameInIdeographic = 0x4000,
    kNameInPhonetic = 0x8000,
    kNameErrIllegalCharacter = 0x10000,
    kNameErrOutputTooLarge = 0x20000,
    kNameErrTranslation = 0x40000,
    kNameErrSurrogatePair = 0x80000,
    kNameErrNotSingleByte = 0x100000,
    kNameErrIdeographicUnsupported = 0x200000,
    kNameErrPhoneticUnsupported = 0x400000,
};

// The most characters a group may have as DICOM counts them (carets included).
constexpr int kNameGroupMaxCharacters = 64;

void ClearPersonNameComponents(PersonNameComponents& record);

// Copies the text into one component, cut at 128 units; false when it was longer
// (the first 128 are kept). A null text empties the component and gives true. Group
// and component must be valid indexes.
bool SetNameComponent(PersonNameComponents& record, int group, int component, const char16_t* text);

// Sets the five components of a group in the order prefix, given, middle, family,
// suffix and stops at the first text that does not fit (later components keep their
// old text); true when all fit.
bool SetGroupNames(PersonNameComponents& record, int group, const char16_t* prefix, const char16_t* given,
                   const char16_t* middle, const char16_t* family, const char16_t* suffix);

// SetGroupNames with the arguments in dialog order; false and no change for a group
// index other than 0, 1 or 2.
bool SetNameGroup(PersonNameComponents& record, int group, const char16_t* given, const char16_t* middle,
                  const char16_t* family, const char16_t* prefix, const char16_t* suffix);

// The error bits plus the location bits of a component state (0 or 1 family, 2 given,
// 3 middle, 4 prefix, 5 suffix) and a group index; other values add nothing.
NameErrorFlags MakeNameErrorFlags(NameErrorFlags errors, int componentState, int group);

// Checks one group: the text up to its terminator or first "=". When `scratch` is
// given it receives the group's components (cut at 128 units, copied whatever the
// errors; all empty for a group the repertoire cannot carry).
NameErrorFlags ParseNameGroup(const CDicomCharacterRepertoire& repertoire, const char16_t* text, int group,
                              PersonNameGroup* scratch = nullptr);

// Checks a whole value and, when `record` is given, splits it into the record (the
// record is cleared first; groups the value does not hold stay empty; anything after
// a third "=" is ignored). A null text gives 0x80 and leaves the record untouched.
NameErrorFlags ParsePersonName(const CDicomCharacterRepertoire& repertoire, const char16_t* text,
                               PersonNameComponents* record = nullptr);
NameErrorFlags ParsePersonName(const CDicomCharacterRepertoire& repertoire, const QString& text,
                               PersonNameComponents* record = nullptr);

// The Patient Name matching key of a C-FIND: "*family^given*" of one group (1
// ideographic, 2 phonetic, anything else single-byte), without a "*" doubled at
// either end; empty when family and given are both empty. Encoded with the
// repertoire; 0x40000 when encoding fails, else 0.
NameErrorFlags BuildNameQueryValue(QByteArray& out, const PersonNameComponents& record,
                                   const CDicomCharacterRepertoire& repertoire, int group);

// The text of the first error bit set, in the order 0x1, 0x2, 0x4, 0x8, 0x10, 0x20,
// 0x40, 0x80, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x10000;
// `out` stays as it was when none is set.
void GetNameErrorText(NameErrorFlags flags, QString& out);

// A component as a QString (up to its terminator).
QString NameComponentText(const PersonNameComponents& record, int group, int component);

}  // namespace common
