#pragma once
// The engine's user-visible texts, from the program's string table.

#include <QString>

namespace lumivol {

enum RenderStringId : unsigned {
    kStrNoRangesSelected = 107,   // "No CT# ranges selected. ..."
    kStrLumivolError = 108,       // "Lumivol Error"
    kStrNoMemoryForEngine = 109,  // "Not enough memory for extraction class"
    kStrPrismoError = 110,        // "Prismo Error"
    kStrNoContext = 111,          // "VR volume context not created"
};

// The string of the loaded string table, or the built-in English text when the program
// has not registered one (tools and tests).
QString RenderString(RenderStringId id);

}  // namespace lumivol
