#pragma once
// Test peers that speak DICOM at the PDV level (to send what a well-behaved library
// never would) write a command or data set as PDVs of at most 8 KB, the last one marked.

#include <dcmtk/dcmnet/assoc.h>

#include <QByteArray>

namespace fetchwell::testpeer {

// False when the association refused a write.
bool WritePdvs(T_ASC_Association* association, T_ASC_PresentationContextID contextId, const QByteArray& bytes,
               bool command);

}  // namespace fetchwell::testpeer
