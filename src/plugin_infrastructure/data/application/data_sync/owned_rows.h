#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/application/service/generic_pull.h"
#include "provider/db_data_provider.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The rows that belong to a list of owners (the products of a page, a price
// list), asked for by the owners' keys and replaced as a whole.
namespace OwnedRows {

// One request to the endpoint. A successful reply, even an empty one,
// replaces the owners' rows of R's table in one batch: the rows whose
// ownerColumn holds one of the owners go, the received ones are written. A
// failed reply changes nothing. Any failure, local ones too, is answered as
// "1001" with its text, so that requests in flight together never throw.
template<typename R>
QCoro::Task<ApiResponse<int>> replace(DbDataProvider &db, QString endpoint, Json request,
                                      QString ownerColumn, Json owners)
{
    try {
        auto ask = GenericPull::fetch<R>(endpoint, std::move(request));
        auto reply = co_await ask;
        if (!reply.isSuccess())
            co_return ApiResponse<int>::failure(reply.message);
        QList<R> rows = reply.data ? std::move(reply.data->items) : QList<R>();
        const int count = int(rows.size());
        auto write = GenericPull::writeRows<R>(
            db, std::move(rows), {.deleteBy = ownerColumn, .deleteKeys = std::move(owners)});
        co_await write;
        co_return ApiResponse<int>::success(count);
    } catch (const std::exception &e) {
        logE(endpoint + QStringLiteral(" rows not replaced: ") + exceptionText(e));
        co_return ApiResponse<int>::failure(e);
    }
}

// The same request, for a caller that writes the owners' rows in a batch of
// its own: a successful reply's rows, or "1001" with the failure's text.
template<typename R> QCoro::Task<ApiResponse<QList<R>>> fetch(QString endpoint, Json request)
{
    try {
        auto ask = GenericPull::fetch<R>(endpoint, std::move(request));
        auto reply = co_await ask;
        if (!reply.isSuccess())
            co_return ApiResponse<QList<R>>::failure(reply.message);
        co_return ApiResponse<QList<R>>::success(reply.data ? std::move(reply.data->items)
                                                            : QList<R>());
    } catch (const std::exception &e) {
        logE(endpoint + QStringLiteral(" rows not asked for: ") + exceptionText(e));
        co_return ApiResponse<QList<R>>::failure(e);
    }
}

// A successful reply's rows replace the owners' rows in the caller's batch;
// a failed one leaves them. The batch takes the rows out of the reply, whose
// code and message stay.
template<typename R>
void addReplacement(std::vector<GenericPull::TableRows> &batch, ApiResponse<QList<R>> &reply,
                    const QString &ownerColumn, const Json &owners)
{
    if (!reply.isSuccess())
        return;
    QList<R> rows = reply.data ? std::move(*reply.data) : QList<R>();
    reply.data.reset();
    batch.push_back(
        GenericPull::tableRows(std::move(rows), {.deleteBy = ownerColumn, .deleteKeys = owners}));
}

} // namespace OwnedRows
