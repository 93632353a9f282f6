#pragma once
// Writes one carried file into the library folder.

#include "lumivol/app/BinaryResources.h"

#include <QString>

namespace lumivol {

class LibraryFolder;

// Writes `resource` as `fileName` into the folder and returns the file's full path;
// empty when it cannot be written. A file already there is reused only when it holds
// exactly these bytes (a copy left by an earlier run, or by another running copy of
// the program); anything else is replaced. The bytes go to a temporary name first and
// are renamed into place, so a partly written file is never found under the name.
QString WriteResourceFile(const LibraryFolder& folder, const QString& fileName, const BinaryResource& resource);

}  // namespace lumivol
