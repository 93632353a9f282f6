#pragma once
// Whether a file can be DICOM at all, told from its first bytes before DCMTK parses it:
// DCMTK reads any bytes as elements, so a large file of something else would take it
// minutes and millions of warnings to give up on.

#include <QByteArray>

namespace lumivol {

// True for a Part 10 file ("DICM" after the 128-byte preamble, then the meta
// information's first element: group 0002, explicit VR) and for a data set without a
// meta header whose first element lies in groups 0002 to 0008, in either byte order
// (every file of a series carries Modality, group 0008, and elements come in ascending
// order). False for anything else, a file with "DICM" and no meta information after it
// too, and for a file that cannot be read. Opening never waits: a named pipe reads as
// not DICOM.
bool LooksLikeDicomFile(const QByteArray& narrowPath);

}  // namespace lumivol
