#pragma once
// Writes one carried file into the library folder, and lets go of it again.
//
// Several copies of the program may start at once, builds with other library bytes
// among them, all into the one folder of the user. So a file's name carries a tag of
// its bytes ("ipl.dll" goes in as "ipl-<16 hex digits>.dll"): a name only ever holds
// the bytes it names, and no copy replaces a file that another may be loading. Each
// copy holds a shared lock on the file it uses until it lets go of it; the last one
// to let go deletes it, as a loaded library cannot be deleted while in use elsewhere.

#include "lumivol/app/BinaryResources.h"

#include <QString>

namespace lumivol {

class LibraryFolder;

// The name `fileName` takes in the folder for these bytes.
QString ResourceFileName(const QString& fileName, const BinaryResource& resource);

// Writes `resource` into the folder under ResourceFileName() and returns the file's full
// path, held by this process until ReleaseResourceFile(); empty when it cannot be
// written. A file already there is reused only when it holds exactly these bytes (a
// copy left by an earlier run, or by another running copy of the program); anything
// else under the name is replaced. The bytes go to a temporary name first and are
// renamed into place, so a partly written file is never found under the name.
QString WriteResourceFile(const LibraryFolder& folder, const QString& fileName, const BinaryResource& resource);

// Lets go of a file that WriteResourceFile() returned, and deletes it unless another
// process holds it too. A path this process does not hold is left alone.
void ReleaseResourceFile(const QString& path);

}  // namespace lumivol
