#include "sqlite_row.h"

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace SqliteRow {

Json columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return Json(static_cast<std::int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return Json(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return Json(std::string(text, std::size_t(size)));
    }
    case SQLITE_BLOB: {
        const auto *data =
            static_cast<const std::uint8_t *>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return Json::binary(std::vector<std::uint8_t>(data, data + size));
    }
    default:
        return Json(nullptr);
    }
}

Json toJson(sqlite3_stmt *statement)
{
    Json row = Json::object();
    const int count = sqlite3_column_count(statement);
    // Wide rows would otherwise move their columns several times as they grow.
    row.get_ref<Json::object_t &>().reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        row[sqlite3_column_name(statement, i)] = columnValue(statement, i);
    return row;
}

} // namespace SqliteRow
