#pragma once

#include <functional>

// A run's progress: the share of the run just done, and whether it ended.
using SyncProgress = std::function<void(double step, bool complete)>;
