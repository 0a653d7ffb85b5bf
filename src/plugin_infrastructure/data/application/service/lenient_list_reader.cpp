#include "lenient_list_reader.h"

#include "common/io_timings.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/common/record_base.h"

namespace LenientListReader {

AnyResult readAny(const Json &data, const AnyListReader &reader, const QString &what)
{
    const IoTimings::Measure measure(IoTimings::Step::parsing);
    AnyResult result{reader.empty()};
    if (data.is_null())
        return result;
    if (!data.is_array())
        throw PosError(QStringLiteral("the %1 reply's data is not a list").arg(what));
    qsizetype index = 0;
    for (const Json &element : data) {
        try {
            if (!element.is_object())
                throw PosError(QStringLiteral("not an object"));
            reader.append(result.items, element);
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

QCoro::Task<ApiResponse<AnyResult>> listQueryAny(ApiDataProvider provider, QString resource,
                                                 Json query, AnyListReader reader)
{
    struct Body : ToJsonSerializable {
        Json json;
        Json toJson() const override { return json; }
    };
    Body body;
    body.json = std::move(query);
    const QString path =
        QStringLiteral("/api/") + ApiDataProvider::resetResName(resource, "query-list");
    const std::function<AnyRecords()> empty = reader.empty;
    // The data arrives as it came (a list wrapped as {"data": list}) and is
    // read element by element straight from the parsed reply, which is never
    // copied. Data that is no list fails only a successful reply.
    struct Decoded {
        AnyResult result;
        std::optional<QString> notAList;
    };
    auto task = provider.commonPostAsync<Decoded>(
        path, body, [reader = std::move(reader), resource](const Json &raw) {
            Decoded decoded{AnyResult{reader.empty()}, std::nullopt};
            const bool wrapped = raw.is_object() && raw.size() == 1 && raw.contains("data");
            try {
                decoded.result = readAny(wrapped ? raw.at("data") : raw, reader, resource);
            } catch (const PosError &e) {
                decoded.notAList = e.message();
            }
            return decoded;
        });
    ApiResponse<Decoded> reply = co_await task;
    ApiResponse<AnyResult> answer{reply.code, reply.message, std::nullopt};
    if (!reply.isSuccess())
        co_return answer;
    if (!reply.data) {
        answer.data = AnyResult{empty()};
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
