#pragma once
// Fetchwell's own version block and string table, and its strings as the program shows
// them.

#include "platform/ResourceTable.h"

#include <QString>

namespace fetchwell {

const NorvaneResourceTable* FetchwellResourceTable();

// String `id` of the current resource module (a loaded language module, else the
// program); the program's compiled-in text when the module has none, also before
// start-up has registered the program's table (cores used on their own, in tests).
QString LoadFetchwellString(unsigned id);

// The program's title: the box caption of its own messages.
QString FetchwellTitle();

}  // namespace fetchwell
