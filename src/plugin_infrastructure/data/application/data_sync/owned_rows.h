#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "data/application/service/any_records.h"
#include "data/application/service/generic_pull.h"
#include "provider/db_data_provider.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

// The rows that belong to a list of owners (the products of a page, a price
// list), asked for by the owners' keys and replaced as a whole.
namespace OwnedRows {

// The rows of records of one table, without their type.
using RowsOf = GenericPull::TableRows (*)(AnyRecords, GenericPull::WriteRule);

[[nodiscard]] QCoro::Task<ApiResponse<int>> replaceAny(DbDataProvider &db, QString endpoint,
                                                       Json request, QString ownerColumn,
                                                       Json owners, AnyListReader reader,
                                                       RowsOf rows);

// One request to the endpoint. A successful reply, even an empty one,
// replaces the owners' rows of R's table in one batch: the rows whose
// ownerColumn holds one of the owners go, the received ones are written. A
// failed reply changes nothing. Any failure, local ones too, is answered as
// "1001" with its text, so that requests in flight together never throw.
template<typename R>
[[nodiscard]] QCoro::Task<ApiResponse<int>> replace(DbDataProvider &db, QString endpoint,
                                                    Json request, QString ownerColumn, Json owners)
{
    return replaceAny(db, std::move(endpoint), std::move(request), std::move(ownerColumn),
                      std::move(owners), AnyListReader::of<R>(&R::fromJson),
                      &GenericPull::Detail::rowsOf<R>);
}

[[nodiscard]] QCoro::Task<ApiResponse<AnyRecords>> fetchAny(QString endpoint, Json request,
                                                            AnyListReader reader);

// The same request, for a caller that writes the owners' rows in a batch of
// its own: a successful reply's rows (a list of R), or "1001" with the
// failure's text.
template<typename R>
[[nodiscard]] QCoro::Task<ApiResponse<AnyRecords>> fetch(QString endpoint, Json request)
{
    return fetchAny(std::move(endpoint), std::move(request), AnyListReader::of<R>(&R::fromJson));
}

// A successful reply's rows replace the owners' rows in the caller's batch;
// a failed one leaves them. The batch takes the rows out of the reply, whose
// code and message stay.
template<typename R>
void addReplacement(std::vector<GenericPull::TableRows> &batch, ApiResponse<AnyRecords> &reply,
                    const QString &ownerColumn, const Json &owners)
{
    if (!reply.isSuccess())
        return;
    QList<R> rows = reply.data ? std::move(*reply.data).template take<R>() : QList<R>();
    reply.data.reset();
    batch.push_back(
        GenericPull::tableRows(std::move(rows), {.deleteBy = ownerColumn, .deleteKeys = owners}));
}

} // namespace OwnedRows
