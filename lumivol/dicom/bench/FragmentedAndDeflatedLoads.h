#pragma once
// Loads of the series whose files cost DCMTK more than plain ones, each in a process of
// its own (ChildLoads.h), in rounds that alternate with the references, medians printed:
//   - one multi-frame JPEG lossless file cut into 1, about 5, 9, 18 and 36 fragments a
//     frame (the sample frames compress to some 36 kB), beside DCMTK's dcmdjpeg
//     decoding the same file;
//   - a series of 40 files deflated, and deflated with a private value of 256 MB zeros
//     in each file, beside the same series plain;
// and with another build's loader_bench, the same loads by that build in the same
// rounds (on the series with private values in the first round only: an older build
// may inflate them all, for minutes).

#include "lumivol/dicom/bench/LoaderBenchOptions.h"

namespace lumivol {

void CompareFragmentedLoads(const LoaderBenchOptions& o);
void CompareDeflatedLoads(const LoaderBenchOptions& o);

}  // namespace lumivol
