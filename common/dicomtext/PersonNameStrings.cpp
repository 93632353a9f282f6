#include "common/dicomtext/PersonNameStrings.h"

#include "platform/ResourceModule.h"

const NorvaneStringEntry kPersonNameStrings[16] = {
    {IDS_PN_ERROR_HEADING,
     "There is an error in the person's name.  The person's name must meet the DICOM standard for the PN value "
     "representation.\n   Error description: %s  "},
    {IDS_PN_ILLEGAL_BACKSLASH, "An illegal backslash character was encountered"},
    {IDS_PN_ILLEGAL_ESCAPE, "An illegal escape character was encountered"},
    {IDS_PN_ILLEGAL_CARET, "An illegal caret character was encountered"},
    {IDS_PN_ILLEGAL_EQUALS, "An illegal equals sign character was encountered"},
    {IDS_PN_TOO_MANY_CHARACTERS, "The maximum number of characters was exceeded"},
    {IDS_PN_ILLEGAL_CONTROL, "An illegal control character was encountered"},
    {IDS_PN_NOT_IN_REPERTOIRE, "A character is not in the current character repertoire"},
    {IDS_PN_NULL_TEXT, "A null string was encountered"},
    {IDS_PN_ILLEGAL_CHARACTER, "An illegal character was encountered"},
    {IDS_PN_OUTPUT_TOO_LARGE, "The maximum output string size was exceeded"},
    {IDS_PN_TRANSLATION_ERROR, "A character translation error occurred"},
    {IDS_PN_BAD_SURROGATE_PAIR, "A bad Unicode UTF-16 surrogate pair character was encountered"},
    {IDS_PN_NOT_SINGLE_BYTE, "A character is not single byte in the current character repertoire"},
    {IDS_PN_IDEOGRAPHIC_UNSUPPORTED, "The ideographic name is unsupported in the current character repertoire"},
    {IDS_PN_PHONETIC_UNSUPPORTED, "The phonetic name is unsupported in the current character repertoire"},
};

QString PersonNameString(unsigned id)
{
    if (id < IDS_PN_ERROR_HEADING || id > IDS_PN_PHONETIC_UNSUPPORTED)
        return QString();
    const QString loaded = platform::ResourceModule::loadString(id);
    if (!loaded.isEmpty())
        return loaded;
    return QString::fromUtf8(kPersonNameStrings[id - IDS_PN_ERROR_HEADING].text);
}
