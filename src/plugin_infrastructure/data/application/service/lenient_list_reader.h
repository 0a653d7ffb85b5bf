#pragma once

#include "common/api_response.h"
#include "common/io_timings.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/common/record_base.h"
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

// `data` is the reply's data: a list, or null for none. Anything else throws PosError.
template<typename T>
Result<T> read(const Json &data, const RecordReader<T> &reader, const QString &what)
{
    const IoTimings::Measure measure(IoTimings::Step::parsing);
    Result<T> result;
    if (data.is_null())
        return result;
    if (!data.is_array())
        throw PosError(QStringLiteral("the %1 reply's data is not a list").arg(what));
    qsizetype index = 0;
    for (const Json &element : data) {
        try {
            if (!element.is_object())
                throw PosError(QStringLiteral("not an object"));
            result.items.append(reader(element));
        } catch (const std::exception &e) {
            const QString text = QStringLiteral("%1 record %2 skipped: %3")
                                     .arg(what)
                                     .arg(index)
                                     .arg(exceptionText(e));
            logE(text);
            if (result.failed == 0)
                result.firstFailure = exceptionText(e);
            ++result.failed;
        }
        ++index;
    }
    return result;
}

// POST of the query to "/api/" + resource + "/query-list"; the reply's data is
// read as above. Replies outside 2xx keep the provider's code; a transport
// failure is thrown.
template<typename T>
QCoro::Task<ApiResponse<Result<T>>> listQuery(ApiDataProvider provider, QString resource,
                                              Json query, RecordReader<T> reader)
{
    struct Body : ToJsonSerializable {
        Json json;
        Json toJson() const override { return json; }
    };
    Body body;
    body.json = std::move(query);
    const QString path =
        QStringLiteral("/api/") + ApiDataProvider::resetResName(resource, "query-list");
    // The data arrives as it came (a list wrapped as {"data": list}) and is
    // read element by element straight from the parsed reply, which is never
    // copied. Data that is no list fails only a successful reply.
    struct Decoded {
        Result<T> result;
        std::optional<QString> notAList;
    };
    auto task = provider.commonPostAsync<Decoded>(
        path, body, [reader = std::move(reader), resource](const Json &raw) {
            Decoded decoded;
            const bool wrapped = raw.is_object() && raw.size() == 1 && raw.contains("data");
            try {
                decoded.result = read<T>(wrapped ? raw.at("data") : raw, reader, resource);
            } catch (const PosError &e) {
                decoded.notAList = e.message();
            }
            return decoded;
        });
    ApiResponse<Decoded> reply = co_await task;
    ApiResponse<Result<T>> answer{reply.code, reply.message, std::nullopt};
    if (!reply.isSuccess())
        co_return answer;
    if (!reply.data) {
        answer.data = Result<T>();
        co_return answer;
    }
    if (reply.data->notAList)
        throw PosError(*reply.data->notAList);
    // Moved: a list shared with the reply would be copied whole by the first
    // change a caller makes to it.
    answer.data = std::move(reply.data->result);
    co_return answer;
}

} // namespace LenientListReader
