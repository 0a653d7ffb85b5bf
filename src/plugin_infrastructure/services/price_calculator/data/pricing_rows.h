#pragma once

#include "common/json.h"
#include "provider/db_operations.h"
#include "provider/sqlite_connection.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>

// The local reads of the pricing engine run on the database thread, each a
// cached statement of the code's own text with its values bound.
namespace PricingRows {

// Sees every statement of the pricing reads with its values, on the
// database thread; the benchmark replays a call's reads by raw SQLite.
using Recorder = std::function<void(const QString &sql, const SqlArgs &args)>;
void setRecorderForBenchmarks(Recorder recorder);
void record(const QString &sql, const SqlArgs &args);

// Each row read by column position into the record's fields, without an
// object per row; a record whose hooks need the object gets it.
template<typename T>
QList<T> select(SqliteConnection &connection, const QString &sql, const SqlArgs &args)
{
    record(sql, args);
    QList<T> records;
    const auto &schema = T::schema();
    using Plan = typename std::remove_cvref_t<decltype(schema)>::ColumnPlan;
    std::optional<std::optional<Plan>> plan;
    DbOperations::forEachStatementRow(
        connection, sql, args,
        [&](SqliteStatement &statement) {
            if (!plan)
                plan = schema.columnPlan(statement.columnNames());
            if (!*plan) {
                records.append(T::fromJson(statement.row()));
                return true;
            }
            T row{};
            schema.readColumnsInto(
                row, **plan, [&statement](int c) { return statement.column(c); },
                [&statement](int c) { return statement.columnText(c); });
            records.append(std::move(row));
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
