#include "material_sort_filter.h"

template class RecordSchema<MaterialSortFilter>;

const RecordSchema<MaterialSortFilter> &MaterialSortFilter::schema()
{
    using F = Fields<MaterialSortFilter>;
    using R = MaterialSortFilter;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialSortFilter"),
        {
            F::text("deptCode", &R::deptCode),
            F::textList("salesChannels", &R::salesChannels).whenPresent(),
            F::textList("channelIdentityCodes", &R::channelIdentityCodes).writeWith([](const R &) {
                return Json(QStringList{QStringLiteral("POS-SALE")});
            }),
            F::integer("showOnPos", &R::showOnPos).writeWith([](const R &) { return Json(1); }),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_sortFilterSchema = MaterialSortFilter::schema();
} // namespace
