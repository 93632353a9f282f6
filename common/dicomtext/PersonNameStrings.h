#pragma once
// The user texts of person-name and DICOM text errors (strings 23000-23015). Both
// programs carry them in their string tables; a program or language module that lacks
// one gets the built-in English text.

#include "platform/ResourceTable.h"

#include <QString>

namespace common {

enum PersonNameStringId : unsigned {
    IDS_PN_ERROR_HEADING = 23000,  // takes the error description as its one "%s"
    IDS_PN_ILLEGAL_BACKSLASH = 23001,
    IDS_PN_ILLEGAL_ESCAPE = 23002,
    IDS_PN_ILLEGAL_CARET = 23003,
    IDS_PN_ILLEGAL_EQUALS = 23004,
    IDS_PN_TOO_MANY_CHARACTERS = 23005,
    IDS_PN_ILLEGAL_CONTROL = 23006,
    IDS_PN_NOT_IN_REPERTOIRE = 23007,
    IDS_PN_NULL_TEXT = 23008,
    IDS_PN_ILLEGAL_CHARACTER = 23009,
    IDS_PN_OUTPUT_TOO_LARGE = 23010,
    IDS_PN_TRANSLATION_ERROR = 23011,
    IDS_PN_BAD_SURROGATE_PAIR = 23012,
    IDS_PN_NOT_SINGLE_BYTE = 23013,
    IDS_PN_IDEOGRAPHIC_UNSUPPORTED = 23014,
    IDS_PN_PHONETIC_UNSUPPORTED = 23015,
};

// The sixteen entries, for a program's own string table: {NORVANE_PERSON_NAME_STRINGS}.
#define NORVANE_PERSON_NAME_STRINGS \
    {::common::IDS_PN_ERROR_HEADING, \
     "There is an error in the person's name.  The person's name must meet the DICOM standard for the PN value " \
     "representation.\n   Error description: %s  "}, \
    {::common::IDS_PN_ILLEGAL_BACKSLASH, "An illegal backslash character was encountered"}, \
    {::common::IDS_PN_ILLEGAL_ESCAPE, "An illegal escape character was encountered"}, \
    {::common::IDS_PN_ILLEGAL_CARET, "An illegal caret character was encountered"}, \
    {::common::IDS_PN_ILLEGAL_EQUALS, "An illegal equals sign character was encountered"}, \
    {::common::IDS_PN_TOO_MANY_CHARACTERS, "The maximum number of characters was exceeded"}, \
    {::common::IDS_PN_ILLEGAL_CONTROL, "An illegal control character was encountered"}, \
    {::common::IDS_PN_NOT_IN_REPERTOIRE, "A character is not in the current character repertoire"}, \
    {::common::IDS_PN_NULL_TEXT, "A null string was encountered"}, \
    {::common::IDS_PN_ILLEGAL_CHARACTER, "An illegal character was encountered"}, \
    {::common::IDS_PN_OUTPUT_TOO_LARGE, "The maximum output string size was exceeded"}, \
    {::common::IDS_PN_TRANSLATION_ERROR, "A character translation error occurred"}, \
    {::common::IDS_PN_BAD_SURROGATE_PAIR, "A bad Unicode UTF-16 surrogate pair character was encountered"}, \
    {::common::IDS_PN_NOT_SINGLE_BYTE, "A character is not single byte in the current character repertoire"}, \
    {::common::IDS_PN_IDEOGRAPHIC_UNSUPPORTED, "The ideographic name is unsupported in the current character repertoire"}, \
    {::common::IDS_PN_PHONETIC_UNSUPPORTED, "The phonetic name is unsupported in the current character repertoire"},

// The sixteen strings as string-table entries.
extern const NorvaneStringEntry kPersonNameStrings[16];

// String `id` of the current resource module, or the built-in English text when the
// module has none; empty for an id outside 23000-23015.
QString PersonNameString(unsigned id);

}  // namespace common
