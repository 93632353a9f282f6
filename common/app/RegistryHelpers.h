#pragma once
// String values under the current user's settings outside a program's profile, and the
// maker's "Common" settings read through them.
//
// Two result conventions, kept from the registry helpers that callers were written
// against: the readers return 0 for success and 1 for failure, the writer returns true
// for success. Key paths are relative to the current user's hive and use backslashes
// ("Software\\Norvane\\Halden"). Values of any length are read in full.

#include <QString>

namespace common {

// Reads the value `name` below `subKey` into `value`; 0 on success, 1 when the key or
// value is absent (then `value` keeps what it held). A number value reads as its
// decimal text.
int ReadRegistryString(const QString& name, QString& value, const QString& subKey);

// ReadRegistryString, then the text's leading decimal number (0 when it has none).
int ReadRegistryInt(const QString& subKey, const QString& name, int& value);

// Stores `value` as a text value, creating the key when needed; true on success.
bool WriteRegistryString(const QString& value, const QString& subKey, const QString& name);

// "Software\\" + company name of the version block + "\\Common\\" + section.
QString BuildCommonKeyPath(const QString& section);

// The common settings of the maker; true on success, the out value untouched otherwise.
bool GetCommonProfileString(const QString& section, const QString& name, QString& value);
bool GetCommonProfileInt(const QString& section, const QString& name, int& value);
// True when the stored number is nonzero.
bool GetCommonProfileBool(const QString& section, const QString& name, bool& value);

}  // namespace common
