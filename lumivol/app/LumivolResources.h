#pragma once
// Lumivol's own version block and string table (a language module may replace them).

#include "platform/ResourceTable.h"

namespace lumivol {

const NorvaneResourceTable* LumivolResourceTable();

}  // namespace lumivol
