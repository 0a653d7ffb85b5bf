#pragma once

#include "data/common/table_define.h"

#include <QString>

// Identifiers that reach SQL text from outside (filter field names, selected
// columns, update keys, orders) must be the code's own column names. SQLite
// matches names without case, and so do these checks. Each failure is a
// PosError raised before any statement is prepared.
namespace SqlNames {

// The column's name as the definition spells it.
QString requireColumn(const TableDefine &define, const QString &name);
// Column names, each optionally followed by ASC or DESC, separated by commas;
// answered unchanged.
QString requireOrderBy(const TableDefine &define, const QString &orderBy);
// =, <>, !=, <, <=, >, >=, LIKE, IN or BETWEEN in any letter case; answered trimmed.
QString requireOperator(const QString &operatorText);

} // namespace SqlNames
