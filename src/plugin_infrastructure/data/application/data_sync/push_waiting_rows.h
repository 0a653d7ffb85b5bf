#pragma once

#include "data/common/table_define.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <utility>
#include <vector>

class DbDataProvider;

// The count of rows waiting for upload that the sync monitor is given after
// every push run.
namespace PushWaitingRows {

// The tables among `defines` that carry the upload mark, in their order.
QStringList markedTables(const std::vector<TableDefine> &defines);

// Rows in syncStatus 1 of every registered table with the mark that the
// file holds, counted by one statement over their upload-mark indexes; the
// tables with none left out.
QCoro::Task<QList<std::pair<QString, qint64>>> countByTable(DbDataProvider &db);

// Their sum.
QCoro::Task<qint64> count(DbDataProvider &db);

} // namespace PushWaitingRows
