/*
 * Both functions send one request through the generic pull and answer failures, thrown or replied,
 * as a failed response. One goes on to replace the owners' rows in the database, while the other
 * hands the received records to its caller and writes nothing.
 */
#include "owned_rows.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"

namespace OwnedRows {

QCoro::Task<ApiResponse<int>> replaceAny(DbDataProvider &db, QString endpoint, Json request,
                                         QString ownerColumn, Json owners, AnyListReader reader,
                                         RowsOf rows)
{
    try {
        // Copied before the reader is moved into the request, because it is needed again when the
        // reply has no data.
        const std::function<AnyRecords()> empty = reader.empty;
        auto ask = GenericPull::fetchAny(endpoint, std::move(request), std::move(reader));
        auto reply = co_await ask;
        if (!reply.isSuccess())
            co_return ApiResponse<int>::failure(reply.message);
        // A success without data becomes an empty list of the right record type, so the owners'
        // old rows are still deleted.
        AnyRecords received = reply.data ? std::move(reply.data->items) : empty();
        // Counted before the records are moved into the batch; the answer is therefore the rows
        // received.
        const int count = int(received.size());
        std::vector<GenericPull::TableRows> batch;
        // Deletion and new rows share one batch entry, so neither is handed over without the
        // other.
        batch.push_back(
            rows(std::move(received), {.deleteBy = ownerColumn, .deleteKeys = std::move(owners)}));
        auto write = GenericPull::writeBatches(db, std::move(batch));
        co_await write;
        co_return ApiResponse<int>::success(count);
    } catch (const std::exception &e) {
        logE(endpoint + QStringLiteral(" rows not replaced: ") + exceptionText(e));
        co_return ApiResponse<int>::failure(e);
    }
}

QCoro::Task<ApiResponse<AnyRecords>> fetchAny(QString endpoint, Json request, AnyListReader reader)
{
    try {
        const std::function<AnyRecords()> empty = reader.empty;
        auto ask = GenericPull::fetchAny(endpoint, std::move(request), std::move(reader));
        auto reply = co_await ask;
        if (!reply.isSuccess())
            co_return ApiResponse<AnyRecords>::failure(reply.message);
        co_return ApiResponse<AnyRecords>::success(reply.data ? std::move(reply.data->items)
                                                              : empty());
    } catch (const std::exception &e) {
        logE(endpoint + QStringLiteral(" rows not asked for: ") + exceptionText(e));
        co_return ApiResponse<AnyRecords>::failure(e);
    }
}

} // namespace OwnedRows
