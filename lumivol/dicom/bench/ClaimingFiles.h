#pragma once
// The series of the deflated-claim benchmark: a plain sample series, the same series
// deflated, and the shapes of files that claim far more than a slice.

#include <QString>

namespace lumivol {

namespace claiming {

// Writes `source` again into `target` as a deflated data set whose Pixel Data holds
// `frames` frames of zeros, as its Number of Frames then says: a file of a few hundred
// kilobytes or megabytes that inflates to frames x its slice. The zeros are streamed
// into the deflater, never held. Stops the benchmark when it cannot.
void WriteClaimingFile(const QString& source, const QString& target, int frames);

// Writes `source` again into `target` as a deflated data set, its meta header (and the
// source title in it) kept.
void WriteDeflated(const QString& source, const QString& target);

}  // namespace claiming

}  // namespace lumivol
