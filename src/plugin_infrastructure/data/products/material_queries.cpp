#include "material_queries.h"

template class RecordSchema<MaterialLatestSearch>;
template class RecordSchema<MaterialRelateSearch>;
template class RecordSchema<MaterialRelateKeyQuery>;
template class RecordSchema<MaterialCodesQuery>;

void MaterialLatestSearch::setChannelLists(bool asServerNode,
                                           const std::optional<QStringList> &bindChannels,
                                           const std::optional<QStringList> &salesChannels)
{
    channelCodes.reset();
    channelIdentityCodes.reset();
    if (asServerNode)
        return;
    channelCodes = bindChannels;
    if (!channelCodes || channelCodes->isEmpty())
        channelIdentityCodes = salesChannels.value_or(QStringList{"POS-SALE"});
}

const RecordSchema<MaterialLatestSearch> &MaterialLatestSearch::schema()
{
    using F = Fields<MaterialLatestSearch>;
    using R = MaterialLatestSearch;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialLatestSearch"),
        F::inherit(LatestSearch::schema(),
                   {
                       F::triState("showOnPos", &R::showOnPos),
                       F::triState("stopFlag", &R::stopFlag),
                       F::flag("withExtendInfo", &R::withExtendInfo),
                       F::textList("channelCodes", &R::channelCodes),
                       F::textList("channelIdentityCodes", &R::channelIdentityCodes),
                   })};
    return s;
}

const RecordSchema<MaterialRelateSearch> &MaterialRelateSearch::schema()
{
    using F = Fields<MaterialRelateSearch>;
    using R = MaterialRelateSearch;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialRelateSearch"),
        {
            F::text("userCode", &R::userCode).writeWith([](const R &) { return Json(nullptr); }),
            F::text("deptCode", &R::deptCode),
            F::textList("materialCodes", &R::materialCodes),
            F::flag("withExtendInfo", &R::withExtendInfo),
        }};
    return s;
}

const RecordSchema<MaterialRelateKeyQuery> &MaterialRelateKeyQuery::schema()
{
    using F = Fields<MaterialRelateKeyQuery>;
    using R = MaterialRelateKeyQuery;
    static const RecordSchema<R> s{QStringLiteral("MaterialRelateKeyQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::textList("materialCodes", &R::materialCodes),
                                   }};
    return s;
}

const RecordSchema<MaterialCodesQuery> &MaterialCodesQuery::schema()
{
    using F = Fields<MaterialCodesQuery>;
    static const RecordSchema<MaterialCodesQuery> s{
        QStringLiteral("MaterialCodesQuery"),
        {F::textList("materialCodes", &MaterialCodesQuery::materialCodes)}};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_latestSchema = MaterialLatestSearch::schema();
[[maybe_unused]] const auto &s_relateSchema = MaterialRelateSearch::schema();
[[maybe_unused]] const auto &s_relateKeySchema = MaterialRelateKeyQuery::schema();
[[maybe_unused]] const auto &s_codesSchema = MaterialCodesQuery::schema();
} // namespace
