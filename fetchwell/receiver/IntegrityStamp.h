#pragma once
// The integrity stamp (0009,0100) of a filed object: the low 32 bits, as signed
// decimal text, of a byte sum over selected values, so that a reader can tell whether
// those values were changed after filing.
//
// Each text contributes the sum of its bytes (0 to 255) up to its first zero byte and
// at most 1024 bytes. An element's text is its value as stored (all values joined by
// "\") without trailing spaces and NULs; a missing element contributes nothing. In
// this order: Patient's Name (0010,0010), Patient's Birth Date (0010,0030),
// Manufacturer's Model Name (0008,1090), kIntegrityStampText, Source Application
// Entity Title (0002,0016) as found in the data set, the UID of the transfer syntax
// the file is written in ("1.2.840.10008.1.2" when it has none), Instance Creation Date
// (0008,0012), SOP Instance UID (0008,0018), Study Date (0008,0020), Acquisition Time
// (0008,0032), Manufacturer (0008,0070), Derivation Description (0008,2111), Software
// Versions (0018,1020), Distance Source to Detector (0018,1110) and Distance Source to
// Patient (0018,1111).

#include <dcmtk/dcmdata/dcxfer.h>

#include <QByteArray>
#include <QtGlobal>

class DcmDataset;

namespace fetchwell {

// Part of the stamp's definition: a reader that checks stamps must use the same text.
inline constexpr char kIntegrityStampText[] = "NORVANE-STAMP-01";
static_assert(sizeof(kIntegrityStampText) == 17, "the stamp text has exactly 16 characters");

quint64 ComputeIntegrityStamp(DcmDataset& dataset, E_TransferSyntax writtenTransferSyntax);

// The stamp's value text for the sum.
QByteArray IntegrityStampText(quint64 sum);

// Inserts or replaces (0009,0100) with the stamp of the data set; false when the
// element could not be inserted.
bool StampIntegrity(DcmDataset& dataset, E_TransferSyntax writtenTransferSyntax);

}  // namespace fetchwell
