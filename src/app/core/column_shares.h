#pragma once

#include <QList>

class QTableView;

// Columns that share a table's whole width in fixed parts (a heading of
// relative width 50 beside one of 25 is twice as wide), kept so as the
// table is resized. Hidden columns take no part.
namespace ColumnShares {
void apply(QTableView *table, QList<int> shares);
} // namespace ColumnShares
