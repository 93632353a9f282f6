/*
 * Looks up a user-visible text by its id, first in the program's string table and then among
 * built-in English texts, so a missing table entry still yields a readable message.
 */
#include "lumivol/render/RenderStrings.h"

#include "platform/ResourceModule.h"

namespace lumivol {

namespace {

const char* EnglishText(RenderStringId id)
{
    switch (id) {
    case kStrNoRangesSelected:
        return "No CT# ranges selected. Go to Prismo Params and select range(s).";
    case kStrLumivolError:
        return "Lumivol Error";
    case kStrNoMemoryForEngine:
        return "Not enough memory for extraction class";
    case kStrPrismoError:
        return "Prismo Error";
    case kStrNoContext:
        return "VR volume context not created";
    }
    // An id without a case ends up as an empty string, not null.
    return "";
}

}  // namespace

QString RenderString(RenderStringId id)
{
    const QString text = platform::ResourceModule::loadString(id);
    return text.isEmpty() ? QString::fromLatin1(EnglishText(id)) : text;
}

}  // namespace lumivol
