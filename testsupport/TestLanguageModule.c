/* The language resource module of the tests: German texts and a version block of the
   version it is built for (norvane_add_test_language_module in
   cmake/LanguageModule.cmake). TEST_MODULE_NO_VERSION leaves out the version block,
   TEST_MODULE_NO_TABLE the exported table and TEST_MODULE_NO_STRING_206 the text of
   the incompatibility message. */

#include "platform/ResourceTable.h"

#ifndef TEST_MODULE_NO_TABLE

#define TEST_MODULE_MISMATCH "Sprachmodul passt nicht.\n\tModul: %s\n\tModulversion: %s\n\tProgrammversion: %s"

static const NorvaneStringEntry strings[] = {
#ifndef TEST_MODULE_NO_STRING_206
    {206, TEST_MODULE_MISMATCH},
#endif
    {20086, TEST_MODULE_MISMATCH},
    {20061, "Programm wird beendet."},
};

static const NorvaneVersionValue versionValues[] = {
    {"CompanyName", "Norvane Sprachmodul"},
    {"ProductName", "Prüfprodukt"},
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
