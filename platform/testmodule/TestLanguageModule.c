/* A language resource module for the resource tests, built in several versions.
   TEST_MODULE_NO_VERSION leaves out the version information and
   TEST_MODULE_NO_TABLE the exported table. */

#include "platform/ResourceTable.h"

#ifndef TEST_MODULE_NO_TABLE

static const NorvaneStringEntry strings[] = {
    {206, "Die Sprach-DLL ist nicht kompatibel.\n\tSprach-DLL: %s"},
    {20040, "Initialisierung von Windows Sockets fehlgeschlagen."},
};

static const NorvaneVersionValue versionValues[] = {
    {"CompanyName", "Norvane"},
    {"ProductName", "Lumivol Deutsch"},
};

static const NorvaneResourceTable table = {
#ifdef TEST_MODULE_NO_VERSION
    0, {0, 0, 0, 0}, 0,
#else
    1,
    {NORVANE_MODULE_VERSION_MAJOR, NORVANE_MODULE_VERSION_MINOR, NORVANE_MODULE_VERSION_BUILD,
     NORVANE_MODULE_VERSION_REVISION},
    1,
#endif
    versionValues, sizeof versionValues / sizeof versionValues[0],
    strings, sizeof strings / sizeof strings[0],
};

const NorvaneResourceTable* norvaneResourceTable(void)
{
    return &table;
}

#else

int testModuleWithoutTable(void)
{
    return 0;
}

#endif
