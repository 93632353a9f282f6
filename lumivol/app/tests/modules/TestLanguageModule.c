/* A language module for the start-up tests, built in several versions beside the
   test program. WITHOUT_STRING_206 leaves out the text of the incompatibility message. */

#include "platform/ResourceTable.h"

static const NorvaneStringEntry strings[] = {
#ifndef WITHOUT_STRING_206
    {206, "Sprachmodul passt nicht.\n\tModul: %s\n\tModulversion: %s\n\tProgrammversion: %s"},
#endif
    {116, "Eine Ressource (pl) fehlt."},
};

static const NorvaneVersionValue versionValues[] = {
    {"CompanyName", "Norvane"},
    {"ProductName", "Lumivol Test Language"},
};

static const NorvaneResourceTable table = {
    1,
    {NORVANE_MODULE_VERSION_MAJOR, NORVANE_MODULE_VERSION_MINOR, NORVANE_MODULE_VERSION_BUILD,
     NORVANE_MODULE_VERSION_REVISION},
    1,
    versionValues, sizeof versionValues / sizeof versionValues[0],
    strings, sizeof strings / sizeof strings[0],
};

const NorvaneResourceTable* norvaneResourceTable(void)
{
    return &table;
}
