#include "material_price_change_request.h"

template class RecordSchema<MaterialPriceChangeRequest>;

const RecordSchema<MaterialPriceChangeRequest> &MaterialPriceChangeRequest::schema()
{
    using F = Fields<MaterialPriceChangeRequest>;
    using R = MaterialPriceChangeRequest;
    static const RecordSchema<R> s{QStringLiteral("MaterialPriceChangeRequest"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("materialCode", &R::materialCode),
                                       F::text("matInCode", &R::matInCode),
                                       F::text("operateUserCode", &R::operateUserCode),
                                       F::recordList("items", &R::items),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_priceChangeSchema = MaterialPriceChangeRequest::schema();
} // namespace
