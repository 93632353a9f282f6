#pragma once
// The median of a benchmark's figures, which the benchmarks quote (one slow round on a
// shared machine moves a mean, not a median).

#include <algorithm>
#include <vector>

namespace bench {

// The middle figure (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
