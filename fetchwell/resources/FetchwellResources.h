#pragma once
// Fetchwell's own version block and string table, its strings as the program shows
// them, and its program icon.

#include "platform/ResourceTable.h"

#include <QByteArray>
#include <QString>

namespace fetchwell {

const NorvaneResourceTable* FetchwellResourceTable();

// String `id` of the current resource module (a loaded language module, else the
// program); the program's compiled-in text when the module has none, also before
// start-up has registered the program's table (cores used on their own, in tests).
QString LoadFetchwellString(unsigned id);

// The program's title: the box caption of its own messages.
QString FetchwellTitle();

// The program icon (icon 133) the program carries: the bytes of a PNG, not copied.
QByteArray FetchwellProgramIcon();

}  // namespace fetchwell
