#pragma once

#include "common/json.h"
#include "provider/db_operations.h"
#include "provider/sqlite_connection.h"

#include <QList>
#include <QStringList>

#include <functional>

// The local reads of the pricing engine run on the database thread, each a
// cached statement of the code's own text with its values bound.
namespace PricingRows {

// Sees every statement of the pricing reads with its values, on the
// database thread; the benchmark replays a call's reads by raw SQLite.
using Recorder = std::function<void(const QString &sql, const SqlArgs &args)>;
void setRecorderForBenchmarks(Recorder recorder);
void record(const QString &sql, const SqlArgs &args);

template<typename T>
QList<T> select(SqliteConnection &connection, const QString &sql, const SqlArgs &args)
{
    record(sql, args);
    QList<T> records;
    DbOperations::forEachRow(
        connection, sql, args,
        [&records](Json &&row) {
            records.append(T::fromJson(row));
            return true;
        },
        true);
    return records;
}

// A list of codes or ids bound as one JSON array for IN (SELECT value FROM json_each(?)).
inline Json listArg(const QStringList &values)
{
    return Json(PosJson::dump(Json(values)));
}

inline Json listArg(const QList<qint64> &values)
{
    Json list = Json::array();
    for (const qint64 value : values)
        list.push_back(value);
    return Json(PosJson::dump(list));
}

} // namespace PricingRows
