#pragma once
// The stored texts of the rendering engine's four materials: section "RangeParams" of
// Lumivol's profile, one entry per material named by its index ("0" to "3").

#include <QString>

namespace lumivol {

// The stored text of material `index`, or an empty text when none is stored.
QString LoadRangeParams(int index);
void SaveRangeParams(int index, const QString& text);

}  // namespace lumivol
