#pragma once
// The layout of a resource table: a program's version block and string table, and the
// same in a language resource module. Plain C so that a module can be any shared
// object that exports
//     extern "C" const NorvaneResourceTable* norvaneResourceTable(void);

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NorvaneStringEntry {
    unsigned id;
    const char* text; /* UTF-8 */
} NorvaneStringEntry;

typedef struct NorvaneVersionValue {
    const char* name;  /* "CompanyName", "ProductName", ... */
    const char* value; /* UTF-8 */
} NorvaneVersionValue;

typedef struct NorvaneResourceTable {
    int hasVersion;                   /* 0: the module carries no version information */
    unsigned short productVersion[4]; /* major, minor, build, revision */
    int hasTranslation;               /* 0: no translation table, so no version texts */
    const NorvaneVersionValue* versionValues;
    unsigned versionValueCount;
    const NorvaneStringEntry* strings;
    unsigned stringCount;
} NorvaneResourceTable;

#define NORVANE_RESOURCE_TABLE_SYMBOL "norvaneResourceTable"

#ifdef __cplusplus
}
#endif
