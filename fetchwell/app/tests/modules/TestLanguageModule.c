/* A language module for Fetchwell's start-up tests, built in two versions beside the
   test program. */

#include "platform/ResourceTable.h"

static const NorvaneStringEntry strings[] = {
    {20086, "Sprachmodul passt nicht.\n\tModul: %s\n\tModulversion: %s\n\tProgrammversion: %s"},
    {20061, "Programm wird beendet."},
};

static const NorvaneVersionValue versionValues[] = {
    {"CompanyName", "Norvane"},
    {"ProductName", "Fetchwell"},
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
