#pragma once

// Several reads of local tables in one job on the database thread, each
// answered as its service's own local call answers it. A job saves the two
// thread hand-offs and the records' trips through std::any of a call.

#include "common/api_response.h"
#include "data/common/record_fields.h"
#include "data/common/table_define.h"
#include "dataservices/data_service_manager.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "provider/sql_statement_builder.h"
#include "startup/infra_global.h"

#include <optional>

namespace LocalReads {

// T's registered reader and local definition, taken in the order a local
// call takes them; a missing reader raises, a missing definition is logged.
template<typename T> struct Table {
    RecordReader<T> reader;
    std::optional<TableDefine> define;
};

template<typename T> Table<T> table()
{
    Table<T> table;
    table.reader = dataServiceManager().getRegisteredFromJson<T>();
    table.define = dbDataProvider().defineOf(T::entityKey());
    return table;
}

// The same as a call's answer: the rows, or the read's failure.
template<typename T>
ApiResponse<QList<T>> answer(SqliteConnection &connection,
                             const std::optional<SqlStatement> &statement,
                             const RecordReader<T> &reader)
{
    try {
        return ApiResponse<QList<T>>::success(DbOperations::rowsOf<T>(connection, statement, reader));
    } catch (const std::exception &e) {
        return ApiResponse<QList<T>>::failure(e);
    }
}

} // namespace LocalReads
