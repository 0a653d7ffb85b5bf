#pragma once

#include <algorithm>
#include <vector>

// The median, the 99th percentile and the slowest of a run's figures.
struct Summary {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

inline Summary summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
    };
    return {at(0.5), at(0.99), values.back()};
}
