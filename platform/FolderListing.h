#pragma once
// The folders a folder holds, by the texts of their names (FileNameText.h): every
// name, also one in an 8-bit code page or with stray bytes, which Qt's own listing
// leaves out because it cannot name them.

#include <QString>
#include <QStringList>

namespace platform {

// The names of the folders in `folder` (links to folders too), sorted for a person
// (case aside), without "." and ".." and the hidden ones that start with a dot.
// Empty when the folder cannot be read.
QStringList subfolderNames(const QString& folder);

// True when `path` names an existing folder (through links).
bool isFolder(const QString& path);

// The parent of a path ("/a/b" -> "/a", "/a" -> "/"); empty for "/".
QString parentFolder(const QString& path);

}  // namespace platform
