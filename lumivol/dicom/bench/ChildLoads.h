#pragma once
// Loads of a series timed in a process of their own: this benchmark, or another build's
// (built from an older commit, say), started as `loader_bench --load-times <folder>
// <count>`, writes "load <seconds>" for each load, one after another, then "done".

#include <QString>

#include <vector>

namespace lumivol {

inline constexpr char kLoadTimesArgument[] = "--load-times";

// Worker threads of a load: one per processor, at most 8.
int LoadThreads();

// Constructs and loads the series as the main window does, with `threads` decoding
// threads; false when it did not load.
bool LoadSeries(const QString& folder, int threads);

// One load with LoadThreads() threads, in seconds.
double TimeOneLoad(const QString& folder);

// The child's side: `count` loads of `folder`, reported as above.
int TimeLoadsAsChild(const QString& folder, int count);

// The times that `program` (this benchmark, or another build's) reports for `count`
// loads of `folder`. When it does not report them all (a build without this child mode,
// or one that failed), the benchmark says that the build cannot be compared and stops
// (exit status 1), rather than print times that are none.
std::vector<double> TimeLoadsInChild(const QString& program, const QString& folder, int count);

}  // namespace lumivol
