#include "material_barcode_query.h"

template class RecordSchema<MaterialBarcodeQuery>;

const RecordSchema<MaterialBarcodeQuery> &MaterialBarcodeQuery::schema()
{
    using F = Fields<MaterialBarcodeQuery>;
    using R = MaterialBarcodeQuery;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialBarcodeQuery"),
        {
            F::text("barCode", &R::barCode),
            F::text("deptCode", &R::deptCode),
            F::textList("salesChannels", &R::salesChannels),
            F::textList("channelIdentityCodes", &R::channelIdentityCodes),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_barcodeQuerySchema = MaterialBarcodeQuery::schema();
} // namespace
