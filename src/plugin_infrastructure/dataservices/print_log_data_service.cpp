/*
 * Keeps a running print count per document. Saving looks up the row by department, document code
 * and business type, then either raises its count or adds a new row. Reading uses the same look-up
 * through rowsOf, so both agree on what counts as the same document.
 */
#include "print_log_data_service.h"

#include "common/id_generator.h"

QCoro::Task<ApiResponse<PrintLogBrief>> PrintLogDataService::savePrintLog(PrintLogRequest request)
{
    PrintLogBrief brief;
    brief.deptCode = request.deptCode;
    brief.referMainCode = request.referMainCode;
    brief.buzType = request.buzType;
    brief.printTimes = 1;
    brief.syncStatus = 1;
    co_return co_await _insertOrUpdate(std::move(brief));
}

QCoro::Task<ApiResponse<QList<PrintLogBrief>>> PrintLogDataService::rowsOf(PrintLogQuery query)
{
    QueryListArgs args;
    args.whereSql = QStringLiteral("deptCode = ? AND referMainCode = ? AND buzType = ?");
    // The values must stay in the order of the question marks above. An unset buzType is bound as
    // null, and since "= NULL" is never true in SQL, such a query finds no row.
    args.whereArgs = SqlArgs{Json(query.deptCode.value_or(QString())),
                             Json(query.referMainCode.value_or(QString())),
                             query.buzType ? Json(*query.buzType) : Json(nullptr)};
    co_return co_await queryListAsync(std::move(args));
}

QCoro::Task<ApiResponse<PrintLogBrief>> PrintLogDataService::queryOnePrintLog(PrintLogQuery query)
{
    const ApiResponse<QList<PrintLogBrief>> rows = co_await rowsOf(std::move(query));
    // Only the first row is answered, the same one that _insertOrUpdate would count on.
    if (rows.data && !rows.data->isEmpty())
        co_return ApiResponse<PrintLogBrief>::success(rows.data->first());
    co_return ApiResponse<PrintLogBrief>::success();
}

QCoro::Task<ApiResponse<PrintLogBrief>> PrintLogDataService::_insertOrUpdate(PrintLogBrief brief)
{
    PrintLogQuery query;
    query.deptCode = brief.deptCode;
    query.referMainCode = brief.referMainCode;
    query.buzType = brief.buzType;
    const ApiResponse<QList<PrintLogBrief>> found = co_await rowsOf(std::move(query));
    // Stopping here keeps a failed look-up apart from an empty one; only the empty one may lead to
    // an insert.
    if (!found.isSuccess())
        co_return ApiResponse<PrintLogBrief>::failure(found.message);

    if (found.data && !found.data->isEmpty()) {
        PrintLogBrief row = found.data->first();
        // A stored 3 becomes 4, and a row without a count becomes 1. The rest of the row is kept,
        // as the update starts from the stored copy.
        row.printTimes = row.printTimes.value_or(0) + 1;
        row.syncStatus = 1;
        const ApiResponse<int> written =
            co_await updateAsync(row, row.clientAttID.value_or(QString()));
        if (!written.isSuccess())
            co_return ApiResponse<PrintLogBrief>::failure(written.message);
        co_return ApiResponse<PrintLogBrief>::success(std::move(row));
    }

    PrintLogBrief row;
    // The new row gets its own id here, because later prints pass clientAttID to updateAsync to
    // name the row to change.
    row.clientAttID = IdGenerator::instance().uuidV4();
    row.deptCode = brief.deptCode;
    row.referMainCode = brief.referMainCode;
    row.buzType = brief.buzType;
    row.printTimes = 1;
    row.syncStatus = 1;
    const ApiResponse<int> written = co_await addAsync(row);
    if (!written.isSuccess())
        co_return ApiResponse<PrintLogBrief>::failure(written.message);
    // The caller gets the row as written, including its new id and first count.
    co_return ApiResponse<PrintLogBrief>::success(std::move(row));
}
