/* A language resource module for the tests: German strings and a version block of the
   version given by MODULE_VERSION ("major,minor,build,revision"). */
#include "platform/ResourceTable.h"

static const NorvaneVersionValue versionValues[] = {
    {"CompanyName", "Norvane Sprachmodul"},
    {"ProductName", "Prüfprodukt"},
};

static const NorvaneStringEntry strings[] = {
    {206, "Die Sprach-DLL passt nicht.\n\tSprach-DLL: %s\n\tSprachversion: %s\n\tAnwendungsversion: %s"},
};

static const NorvaneResourceTable table = {
    1,
    {MODULE_VERSION},
    1,
    versionValues,
    sizeof versionValues / sizeof versionValues[0],
    strings,
    sizeof strings / sizeof strings[0],
};

__attribute__((visibility("default"))) const NorvaneResourceTable* norvaneResourceTable(void)
{
    return &table;
}
