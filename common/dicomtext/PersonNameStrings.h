#pragma once
// The user texts of person-name and DICOM text errors (strings 23000-23015). Both
// programs carry them in their string tables; a program or language module that lacks
// one gets the built-in English text.

#include "platform/ResourceTable.h"

#include <QString>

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

// The sixteen strings as string-table entries, for the programs' own tables.
extern const NorvaneStringEntry kPersonNameStrings[16];

// String `id` of the current resource module, or the built-in English text when the
// module has none; empty for an id outside 23000-23015.
QString PersonNameString(unsigned id);
