#pragma once

#include <QString>

#include <map>
#include <string>
#include <vector>

// The baseline of the pull: the rows it wrote, read back out of its database
// and inserted again with the plain sqlite3 API into a fresh file, with the
// same tables, indexes and pragmas, one prepared INSERT OR REPLACE per table
// and a transaction per batch of the pull's size.
namespace RawReinsert {

// Rows of every table of the file.
std::map<std::string, long long> rowCounts(const QString &path);

struct Table {
    std::string name;
    // Rows per transaction.
    long long batchRows = 0;
};

struct Outcome {
    long long rows = 0;
    // The inserts and commits only; reading back is not counted.
    double seconds = 0;
};

Outcome run(const QString &source, const QString &target, const std::vector<Table> &tables);

} // namespace RawReinsert
