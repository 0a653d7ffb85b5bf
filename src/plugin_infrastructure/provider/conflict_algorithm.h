#pragma once

#include <QString>

// The word after INSERT OR: what SQLite does when a row's key is taken.
enum class ConflictAlgorithm { rollback, abort, fail, ignore, replace };

inline QString conflictAlgorithmSql(ConflictAlgorithm algorithm)
{
    switch (algorithm) {
    case ConflictAlgorithm::rollback:
        return QStringLiteral("ROLLBACK");
    case ConflictAlgorithm::abort:
        return QStringLiteral("ABORT");
    case ConflictAlgorithm::fail:
        return QStringLiteral("FAIL");
    case ConflictAlgorithm::ignore:
        return QStringLiteral("IGNORE");
    case ConflictAlgorithm::replace:
        break;
    }
    return QStringLiteral("REPLACE");
}
