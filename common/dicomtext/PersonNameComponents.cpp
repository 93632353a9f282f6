/*
 * Splits, checks and assembles person-name values in a fixed-size record owned by the caller.
 * ParsePersonName cuts a value at its "=" signs and hands the pieces to ParseNameGroup, which
 * walks a piece once for error flags, through checkUnit and MakeNameErrorFlags, and again in
 * fillGroup for the components, so faulty text is still copied. The setters write into the same
 * kind of record, and BuildNameQueryValue reads family and given name back out of it to form an
 * encoded key. No state is kept between calls.
 */
#include "common/dicomtext/PersonNameComponents.h"

#include "common/dicom/CharacterRepertoire.h"
#include "common/dicomtext/PersonNameStrings.h"
#include "common/dicomtext/TextUnits.h"

#include <cstring>

namespace common {

namespace {

// The terminator counts as a group end as well, so a loop that stops here needs no separate test
// for the end of the text.
bool isGroupEnd(char16_t c)
{
    return c == 0 || c == u'=';
}

// Copies up to the terminator, "=", "^" or 128 units.
void copyComponent(char16_t* target, const char16_t* source)
{
    int n = 0;
    if (source) {
        // The length test comes first, so n ends at 128 at most and index 128 stays free for the
        // zero written after the loop. A null source skips the loop and gives an empty component.
        while (n < kNameComponentMax && !isGroupEnd(source[n]) && source[n] != u'^') {
            target[n] = source[n];
            ++n;
        }
    }
    target[n] = 0;
}

void clearGroup(PersonNameGroup& group)
{
    std::memset(&group, 0, sizeof group);
}

bool groupUnsupported(const CDicomCharacterRepertoire& repertoire, int group)
{
    return (group == 1 && !repertoire.SupportsIdeographic()) || (group == 2 && !repertoire.SupportsPhonetic());
}

// The checks of one unit that is not a caret; the first failing one wins.
NameErrorFlags checkUnit(const CDicomCharacterRepertoire& repertoire, int group, char16_t c, char16_t next, bool pair)
{
    // The order decides which flag a unit gets: a backslash in an ideographic group gives 0x1 even
    // when the repertoire has no ideographic support, because the support test comes later.
    if (c == repertoire.GetDelimiter())
        return kNameErrBackslash;
    if (IsLineBreakUnit(c))
        return kNameErrControl;
    if (group == 1 && !repertoire.SupportsIdeographic())
        return kNameErrIdeographicUnsupported;
    if (group == 2 && !repertoire.SupportsPhonetic())
        return kNameErrPhoneticUnsupported;
    if (!repertoire.IsCharacterAllowed(c, next, pair))
        return kNameErrNotInRepertoire;
    // Applies to the single-byte group only. Two bits are set, so É under UTF-8 gives 0x110000
    // before the location bits are added; GetNameErrorText then prefers the more precise one.
    if (group == 0 && !repertoire.IsSingleByte(c))
        return kNameErrNotSingleByte | kNameErrIllegalCharacter;
    if (group == 1 && !repertoire.IsIdeographicCharacter(c, next))
        return kNameErrIllegalCharacter;
    if (group == 2 && !repertoire.IsPhoneticCharacter(c, next))
        return kNameErrIllegalCharacter;
    return 0;
}

// Component 0 from the start, components 1 to 4 from just after their caret.
void fillGroup(const char16_t* text, PersonNameGroup& scratch)
{
    // The loop below stops at the last component present, so the others must already be empty; the
    // scratch group may arrive uninitialised.
    clearGroup(scratch);
    const char16_t* start = text;
    for (int component = 0; component < kNameComponentCount && start; ++component) {
        copyComponent(scratch.component[component], start);
        // The end is searched again from the start because copyComponent may stop at 128 units. A
        // family name of 200 units followed by "^G" still yields the given name G.
        const char16_t* p = start;
        while (!isGroupEnd(*p) && *p != u'^')
            ++p;
        // Null at a group end stops the loop. After a trailing caret, start points at the group
        // end and the next pass copies an empty component. In "A^B^C^D^E^F" the component limit
        // ends the loop, so F is dropped.
        start = *p == u'^' ? p + 1 : nullptr;
    }
}

}  // namespace

void ClearPersonNameComponents(PersonNameComponents& record)
{
    for (PersonNameGroup& group : record.group)
        clearGroup(group);
}

bool SetNameComponent(PersonNameComponents& record, int group, int component, const char16_t* text)
{
    // The indexes are used unchecked here; SetNameGroup tests its group before the call gets this
    // far.
    char16_t* target = record.group[group].component[component];
    if (!text) {
        target[0] = 0;
        return true;
    }
    int n = 0;
    while (n < kNameComponentMax && text[n]) {
        target[n] = text[n];
        ++n;
    }
    target[n] = 0;
    // At this point text[n] is the terminator or the 129th unit, so a text of exactly 128 units
    // still counts as fitting.
    return text[n] == 0;
}

bool SetGroupNames(PersonNameComponents& record, int group, const char16_t* prefix, const char16_t* given,
                   const char16_t* middle, const char16_t* family, const char16_t* suffix)
{
    // The && chain is what fixes the order and the early stop: a setter that returns false has
    // already stored its cut text, and the ones after it are not called.
    return SetNameComponent(record, group, kNamePrefix, prefix) && SetNameComponent(record, group, kGivenName, given)
        && SetNameComponent(record, group, kMiddleName, middle) && SetNameComponent(record, group, kFamilyName, family)
        && SetNameComponent(record, group, kNameSuffix, suffix);
}

bool SetNameGroup(PersonNameComponents& record, int group, const char16_t* given, const char16_t* middle,
                  const char16_t* family, const char16_t* prefix, const char16_t* suffix)
{
    if (group < 0 || group >= kNameGroupCount)
        return false;
    return SetGroupNames(record, group, prefix, given, middle, family, suffix);
}

NameErrorFlags MakeNameErrorFlags(NameErrorFlags errors, int componentState, int group)
{
    static const NameErrorFlags kGroupBits[] = {kNameInSingleByte, kNameInIdeographic, kNameInPhonetic};
    // States 0 and 1 share the family bit because the parser starts at 0 and its first caret leads
    // straight to 2. State 2 in group 0 adds 0x200 and 0x2000, together 0x2200.
    static const NameErrorFlags kStateBits[] = {kNameInFamily, kNameInFamily, kNameInGiven,
                                                kNameInMiddle, kNameInPrefix, kNameInSuffix};
    if (group >= 0 && group < kNameGroupCount)
        errors |= kGroupBits[group];
    if (componentState >= 0 && componentState <= 5)
        errors |= kStateBits[componentState];
    return errors;
}

NameErrorFlags ParseNameGroup(const CDicomCharacterRepertoire& repertoire, const char16_t* text, int group,
                              PersonNameGroup* scratch)
{
    if (!text)
        return kNameErrNullText;
    NameErrorFlags result = 0;
    int state = 0;
    int count = 0;
    for (int i = 0; !isGroupEnd(text[i]);) {
        const char16_t c = text[i];
        int step = 1;
        NameErrorFlags flags = 0;
        // Counts characters, not units: a caret counts as one and so does a surrogate pair. "ABC^"
        // with 61 more letters makes 65, one over the limit.
        ++count;
        if (c == u'^') {
            // Carets take the state from 0 to 2, 3, 4 and 5. It moves before the location bits are
            // added, so a caret that exceeds the limit is reported in the component it opens.
            if (state == 5)
                flags = kNameErrCaret;
            else
                state = state <= 1 ? 2 : state + 1;
        } else {
            // A pair is stepped over whole, so its low unit is not checked by itself. Reading
            // text[i + 1] stays inside the text because text[i] is not the terminator.
            const bool pair = StartsSurrogatePair(text, i);
            step = pair ? 2 : 1;
            flags = checkUnit(repertoire, group, c, text[i + 1], pair);
        }
        // Added to the unit's own finding rather than replacing it. Each character past the 64th
        // is flagged, so 65 letters followed by "^B" report both family and given name.
        if (count > kNameGroupMaxCharacters)
            flags |= kNameErrTooLong;
        if (flags) {
            flags = MakeNameErrorFlags(flags, state, group);
            result |= flags;
            // A fifth caret, or anything wrong in the suffix, ends the group.
            if (flags & (kNameErrCaret | kNameInSuffix))
                break;
        }
        i += step;
    }
    // Filled from the start of the text and not from where the check stopped, so breaking off
    // early loses no component.
    if (scratch) {
        if (groupUnsupported(repertoire, group))
            clearGroup(*scratch);
        else
            fillGroup(text, *scratch);
    }
    return result;
}

NameErrorFlags ParsePersonName(const CDicomCharacterRepertoire& repertoire, const char16_t* text,
                               PersonNameComponents* record)
{
    if (!text)
        return kNameErrNullText;
    // Comes after the null check, which is what keeps the record untouched for a null text.
    if (record)
        ClearPersonNameComponents(*record);
    NameErrorFlags result = 0;
    const char16_t* start = text;
    int group = 0;
    // The terminator is a group end too, so the last group is parsed before the loop ends, and an
    // empty value still goes through one pass with an empty group.
    for (const char16_t* p = text;; ++p) {
        if (!isGroupEnd(*p))
            continue;
        // Left uninitialised because ParseNameGroup, given a non-null text, either clears or fills
        // the whole group before it is copied into the record.
        PersonNameGroup scratch;
        result |= ParseNameGroup(repertoire, start, group, record ? &scratch : nullptr);
        if (record)
            record->group[group] = scratch;
        // The third "=" in "A=B=C=D" raises group to 3 and ends the loop before D is looked at,
        // which also keeps the record index in range.
        if (*p == 0 || ++group == kNameGroupCount)
            break;
        start = p + 1;
    }
    return result;
}

NameErrorFlags ParsePersonName(const CDicomCharacterRepertoire& repertoire, const QString& text,
                               PersonNameComponents* record)
{
    // A null QString must be caught here, since utf16() would turn it into an empty text and the
    // null error would be lost.
    if (text.isNull())
        return ParsePersonName(repertoire, static_cast<const char16_t*>(nullptr), record);
    return ParsePersonName(repertoire, reinterpret_cast<const char16_t*>(text.utf16()), record);
}

NameErrorFlags BuildNameQueryValue(QByteArray& out, const PersonNameComponents& record,
                                   const CDicomCharacterRepertoire& repertoire, int group)
{
    // Any other index falls back to the single-byte group, which also keeps the record access
    // below in range.
    if (group != 1 && group != 2)
        group = 0;
    const QString family = NameComponentText(record, group, kFamilyName);
    const QString given = NameComponentText(record, group, kGivenName);
    QString value = QStringLiteral("");  // empty, not null: encoding it succeeds
    if (!family.isEmpty() || !given.isEmpty()) {
        // The start is tested on the family name alone, the end on the finished value. "SM*" and
        // "J*" become "*SM*^J*", while a family name without a given name becomes "*SMITH^*".
        if (!family.startsWith(QLatin1Char('*')))
            value += QLatin1Char('*');
        value += family + QLatin1Char('^') + given;
        if (!value.endsWith(QLatin1Char('*')))
            value += QLatin1Char('*');
    }
    return repertoire.Encode(value, out) ? NameErrorFlags(0) : NameErrorFlags(kNameErrTranslation);
}

void GetNameErrorText(NameErrorFlags flags, QString& out)
{
    struct Entry {
        NameErrorFlags bit;
        unsigned text;
    };
    // The general "illegal character" comes last: a more precise finding names the cause.
    static const Entry kOrder[] = {
        {kNameErrBackslash, IDS_PN_ILLEGAL_BACKSLASH},
        {kNameErrEscape, IDS_PN_ILLEGAL_ESCAPE},
        {kNameErrCaret, IDS_PN_ILLEGAL_CARET},
        {kNameErrEquals, IDS_PN_ILLEGAL_EQUALS},
        {kNameErrTooLong, IDS_PN_TOO_MANY_CHARACTERS},
        {kNameErrControl, IDS_PN_ILLEGAL_CONTROL},
        {kNameErrNotInRepertoire, IDS_PN_NOT_IN_REPERTOIRE},
        {kNameErrNullText, IDS_PN_NULL_TEXT},
        {kNameErrOutputTooLarge, IDS_PN_OUTPUT_TOO_LARGE},
        {kNameErrTranslation, IDS_PN_TRANSLATION_ERROR},
        {kNameErrSurrogatePair, IDS_PN_BAD_SURROGATE_PAIR},
        {kNameErrNotSingleByte, IDS_PN_NOT_SINGLE_BYTE},
        {kNameErrIdeographicUnsupported, IDS_PN_IDEOGRAPHIC_UNSUPPORTED},
        {kNameErrPhoneticUnsupported, IDS_PN_PHONETIC_UNSUPPORTED},
        {kNameErrIllegalCharacter, IDS_PN_ILLEGAL_CHARACTER},
    };
    // The first match wins, so 0x10040 gives the repertoire text rather than the general one.
    // Location bits have no entry and select nothing.
    for (const Entry& entry : kOrder) {
        if (flags & entry.bit) {
            out = PersonNameString(entry.text);
            return;
        }
    }
}

QString NameComponentText(const PersonNameComponents& record, int group, int component)
{
    // No length is passed, so the conversion relies on the terminating zero that the setters and
    // the parser write.
    return QString::fromUtf16(record.group[group].component[component]);
}

}  // namespace common
