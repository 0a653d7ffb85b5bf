#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// A run's progress: the share of the run just done, and whether it ended.
using SyncProgress = std::function<void(double step, bool complete)>;

// Hands one step to the run's progress callback, when there is one, and logs
// the table with the time since the run started.
void reportSyncStep(const SyncProgress &progress, double step, bool complete,
                    const QString &tableName, const QDateTime &startedAt);
