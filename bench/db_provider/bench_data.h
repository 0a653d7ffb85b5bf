#pragma once

#include "bench_item.h"

#include <QList>

// Rows of the benchmark, the same for every run: keys "K000000".., one
// groupNo per 100 rows so that a group holds exactly 100 of 100,000.
namespace BenchData {

constexpr int rowCount = 100000;
constexpr int rowsPerGroup = 100;

QList<BenchItem> generate(int count, quint64 seed = 20240301);
QString keyOf(int index);

} // namespace BenchData
