/*
 * Looks up a person-name error text in the current resource module first and falls back to the
 * built-in table when that gives an empty string.
 */
#include "common/dicomtext/PersonNameStrings.h"

#include "platform/ResourceModule.h"

namespace common {

const NorvaneStringEntry kPersonNameStrings[16] = {NORVANE_PERSON_NAME_STRINGS};

QString PersonNameString(unsigned id)
{
    if (id < IDS_PN_ERROR_HEADING || id > IDS_PN_PHONETIC_UNSUPPORTED)
        return QString();
    const QString loaded = platform::ResourceModule::loadString(id);
    if (!loaded.isEmpty())
        return loaded;
    // Indexing by distance from 23000 requires the entries to stand in id order without gaps.
    return QString::fromUtf8(kPersonNameStrings[id - IDS_PN_ERROR_HEADING].text);
}

}  // namespace common
