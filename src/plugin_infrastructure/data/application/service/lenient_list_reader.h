#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "data/application/service/any_records.h"
#include "data/common/record_fields.h"
#include "provider/api_data_provider.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Reads the list of a pull reply element by element, so that one bad record
// costs only itself: the elements that fail are set aside, counted and
// logged, and the rest are kept.
namespace LenientListReader {

template<typename T> struct Result {
    QList<T> items;
    int failed = 0;
    // The first failure's text, for the version row's reason.
    QString firstFailure;

    // Empty when nothing failed.
    QString failureSummary() const
    {
        if (failed == 0)
            return QString();
        return QStringLiteral("%1 record(s) skipped: %2").arg(failed).arg(firstFailure);
    }
};

// The same for records held without their type; the work is done on these.
struct AnyResult {
    AnyRecords items;
    int failed = 0;
    QString firstFailure = {};
};

// `data` is the reply's data: a list, or null for none. Anything else throws PosError.
AnyResult readAny(const Json &data, const AnyListReader &reader, const QString &what);

// POST of the query to "/api/" + resource + "/query-list"; the reply's data is
// read as above. Replies outside 2xx keep the provider's code; a transport
// failure is thrown.
[[nodiscard]] QCoro::Task<ApiResponse<AnyResult>>
listQueryAny(ApiDataProvider provider, QString resource, Json query, AnyListReader reader);

template<typename T> Result<T> typed(AnyResult result)
{
    return {std::move(result.items).template take<T>(), result.failed,
            std::move(result.firstFailure)};
}

template<typename T> ApiResponse<Result<T>> typed(ApiResponse<AnyResult> reply)
{
    ApiResponse<Result<T>> answer{std::move(reply.code), std::move(reply.message), std::nullopt};
    if (reply.data)
        answer.data = typed<T>(std::move(*reply.data));
    return answer;
}

template<typename T>
Result<T> read(const Json &data, const RecordReader<T> &reader, const QString &what)
{
    return typed<T>(readAny(data, AnyListReader::of<T>(reader), what));
}

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<Result<T>>>
listQuery(ApiDataProvider provider, QString resource, Json query, RecordReader<T> reader)
{
    auto task = listQueryAny(std::move(provider), std::move(resource), std::move(query),
                             AnyListReader::of<T>(std::move(reader)));
    co_return typed<T>(co_await task);
}

} // namespace LenientListReader
