#include "material_info_filter.h"

template class RecordSchema<MaterialInfoFilter>;

const RecordSchema<MaterialInfoFilter> &MaterialInfoFilter::schema()
{
    using F = Fields<MaterialInfoFilter>;
    using R = MaterialInfoFilter;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialInfoFilter"),
        {
            F::text("searchText", &R::searchText),
            F::text("deptCode", &R::deptCode),
            F::text("materialSortTreeCode", &R::materialSortTreeCode),
            F::integer("pageIndex", &R::pageIndex),
            F::integer("fetchPageCount", &R::fetchPageCount).clearWith([](R &filter) {
                filter.fetchPageCount = 1;
            }),
            F::integer("pageSize", &R::pageSize),
            // Unset is written as false.
            F::triState("showOnPos", &R::showOnPos, FlagRead::trueOrOne, FlagWrite::trueFalse)
                .emptyAs(false),
            F::triState("stopFlag", &R::stopFlag, FlagRead::trueOrOne, FlagWrite::trueFalse)
                .emptyAs(false),
            F::textList("salesChannels", &R::salesChannels),
            F::textList("channelIdentityCodes", &R::channelIdentityCodes),
            F::textList("materialCodes", &R::materialCodes),
            F::record("productAmong", &R::productAmong).whenPresent(),
            F::record("exceptProductAmong", &R::exceptProductAmong).whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_materialInfoFilterSchema = MaterialInfoFilter::schema();
} // namespace
