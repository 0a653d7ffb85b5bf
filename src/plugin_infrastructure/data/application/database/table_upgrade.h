#pragma once

#include "data/common/db_version.h"
#include "data/common/derived_rows.h"
#include "data/common/table_define.h"

#include <QString>
#include <QStringList>

#include <vector>

class SqliteConnection;

// The table steps of the database set-up. They run on the database thread,
// each inside the transaction of its caller, so a step that fails leaves the
// table as it was.
namespace TableUpgrade {

enum class Outcome {
    // The table did not exist and was made.
    created,
    // Dropped and made anew, with the rows that must survive carried over.
    rebuilt,
    // It existed and no rebuild was due.
    kept,
    // A rebuild was due, but rows waiting for upload could not be carried
    // over; the table is left as it was.
    refused,
};

struct TableResult {
    Outcome outcome = Outcome::kept;
    // Rows carried over a rebuild.
    qint64 carriedRows = 0;
    // Why a rebuild was refused.
    QString refusal;
};

// Makes the table when it is missing; with `rebuild`, drops an existing one
// and makes it anew, carrying over the rows waiting for upload (syncStatus 1
// or 3), or every row with `keepAllRows`, by matching column names. Writes
// `versionRow` whenever the table was made.
TableResult createTable(SqliteConnection &connection, const TableDefine &define, bool rebuild,
                        bool keepAllRows, const DbVersion &versionRow);

// The columns newer than the table's version that the stored table lacks
// (exact names), in column order. A column whose version equals the table's
// is part of its own layout and never looked for.
std::vector<TableColumnDefine> missingNewerColumns(SqliteConnection &connection,
                                                   const TableDefine &define);

// The ALTER statement that adds a column in place.
QString addColumnSql(const TableDefine &define, const TableColumnDefine &column);

// Adds the missing newer columns that are no key (a key column needs a new
// table version instead), fills each header copy among them from its JSON
// text, and then writes `versionRow`. Answers the names of the columns added.
QStringList addMissingColumns(SqliteConnection &connection, const TableDefine &define,
                              const DbVersion &versionRow);

// Makes the triggers that keep a derived table in step with its source and
// derives every row anew, when `refill` or when a trigger is missing (the
// source was made anew). Nothing while either table is missing. Answers the
// rows derived, or -1 when nothing was due.
qint64 keepDerivedRows(SqliteConnection &connection, const DerivedRows &derived, bool refill);

// Writes one row of the version table (DbVersion); nothing when that table does not exist.
void writeVersionRow(SqliteConnection &connection, const DbVersion &row);

// Column names of a stored table, in table order.
QStringList storedColumns(SqliteConnection &connection, const QString &tableName);

// The pieces of a define's attach text that are not blank, each unchanged.
QStringList attachStatements(const TableDefine &define);

// The upload mark; a table with this column is counted and indexed by it.
inline const QString s_syncStatusColumn = QStringLiteral("syncStatus");

} // namespace TableUpgrade
