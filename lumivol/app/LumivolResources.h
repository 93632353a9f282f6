#pragma once
// Lumivol's own version block and string table (a language module may replace them).

#include "platform/ResourceTable.h"

const NorvaneResourceTable* LumivolResourceTable();
