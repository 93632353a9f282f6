#pragma once
// The series that loader_bench loads, written below its work folder once and kept for
// the runs after it.

#include "lumivol/dicom/bench/LoaderBenchOptions.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <QString>

namespace lumivol {

// The sample series of `series` in "<work folder>/<name>-<C>x<R>x<S>", written unless it
// is there; the benchmark stops when it cannot be written.
QString PrepareSeries(const LoaderBenchOptions& o, const samplect::SeriesOptions& series, const QString& name);

// The files of `plain` written again as deflated data sets into `folder` (unless it is
// there), each with a private value of `privateBytes` zeros when that is not 0.
QString PrepareDeflatedSeries(const QString& plain, const QString& folder, long long privateBytes);

// The multi-frame file `file` written again into `folder` (unless it is there) with an
// empty Basic Offset Table, so that its frames are found by their markers alone.
QString PrepareWithoutOffsetTable(const QString& file, const QString& folder);

// The compressed fragments a frame of a multi-frame file, on average.
double FragmentsPerFrame(const QString& file);

}  // namespace lumivol
