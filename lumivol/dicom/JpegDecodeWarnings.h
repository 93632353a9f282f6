#pragma once
// The warnings of DCMTK's JPEG decoding, counted per thread.
//
// The JPEG library tells of damaged compressed data only by a warning, and decodes on:
// a scan that ends before the image does is filled up (a zeroed stream gives a flat grey
// slice), data left over after the image is skipped. DCMTK passes these warnings to the
// logger of its JPEG module and reports success. Counting them on the decoding thread
// lets a decode that was warned fail, as a frame that is not the image it claims to be.
//
// Listening needs the JPEG module's logger to pass warnings on. When DCMTK's logging is
// off (the programs' default, common/dicom/DcmtkLogging.h), that logger is set to pass
// warnings to this count only; when warnings are logged already, they are counted too.

namespace lumivol {

namespace jpeg_warnings {

// Attaches the count to DCMTK's JPEG logger, unless it is attached already (a logging
// configuration may have taken it off). Call while no other thread decodes.
void Listen();

// The warnings counted on the calling thread so far.
int OnThisThread();

}  // namespace jpeg_warnings

}  // namespace lumivol
