/* A language resource module for the tests: German strings and a version block of the
   version it is built for. */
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
    {NORVANE_MODULE_VERSION_MAJOR, NORVANE_MODULE_VERSION_MINOR, NORVANE_MODULE_VERSION_BUILD,
     NORVANE_MODULE_VERSION_REVISION},
    1,
    versionValues,
    sizeof versionValues / sizeof versionValues[0],
    strings,
    sizeof strings / sizeof strings[0],
};

const NorvaneResourceTable* norvaneResourceTable(void)
{
    return &table;
}
