/*
 * Keeps one text per material in the application profile, with the decimal index as entry name, so
 * saving an index again replaces its text.
 */
#include "lumivol/presets/RangeParams.h"

#include "platform/Profile.h"

namespace lumivol {

namespace {

const QString kSection = QStringLiteral("RangeParams");

}  // namespace

QString LoadRangeParams(int index)
{
    return platform::applicationProfile().getString(kSection, QString::number(index), QString());
}

void SaveRangeParams(int index, const QString& text)
{
    platform::applicationProfile().writeString(kSection, QString::number(index), text);
}

}  // namespace lumivol
