#pragma once

#include "common/json.h"

struct sqlite3_stmt;

// Values of a stepped row as the record readers take them: INTEGER as an
// exact 64-bit integer, REAL as a real, TEXT as text, NULL as null and BLOB
// as JSON binary. Integers never pass through a double.
namespace SqliteRow {

Json columnValue(sqlite3_stmt *statement, int column);
// Column name → value, in the statement's column order.
Json toJson(sqlite3_stmt *statement);

} // namespace SqliteRow
