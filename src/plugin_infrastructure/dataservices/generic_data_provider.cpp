/*
 * Reads a count out of a reply's JSON, throwing PosError when "data" holds none, and supplies a
 * reader that returns its JSON unchanged.
 */
#include "generic_data_provider.h"

namespace GenericDataProviderDetail {

int readCount(const Json &wrapped)
{
    const auto data = wrapped.find("data");
    const std::optional<qint64> count =
        data == wrapped.end() ? std::nullopt : PosJson::toInt64(*data);
    if (!count)
        throw PosError(QStringLiteral("the reply's data is not a count"));
    return int(*count);
}

Json sameJson(const Json &json)
{
    return json;
}

} // namespace GenericDataProviderDetail
