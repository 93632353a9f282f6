#pragma once
// The received-file tree: <root>/<Patient ID>/<study date>/<Series Instance UID>/<file>.
// Folder names come from received values, so each is made safe first: it can never
// name a parent folder, hold a separator or leave the root.

#include <QString>

namespace fetchwell {

// The value as a single folder name: separators, control characters and the
// characters Windows reserves (: * ? " < > |) become "_", and so does every dot of a
// name made only of dots; an empty value becomes "_".
QString SafeFolderName(const QString& value);

// 0 when the folder exists, else the error of looking it up (ENOTDIR when it is no
// folder, ENOENT for an empty path).
int FolderError(const QString& folder);

// The last three components of a series folder ("<Patient ID>/<date>/<series>"), or
// the path unchanged when it has fewer.
QString StudyRelativePath(const QString& seriesFolder);

}  // namespace fetchwell
