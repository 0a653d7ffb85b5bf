#include "material_sku_info_dto.h"

template class RecordSchema<MaterialSkuInfoDTO>;

const RecordSchema<MaterialSkuInfoDTO> &MaterialSkuInfoDTO::schema()
{
    using F = Fields<MaterialSkuInfoDTO>;
    using R = MaterialSkuInfoDTO;
    const auto readOnly = [](FieldDef<R> field) {
        return std::move(field).writeWith([](const R &) { return Json(nullptr); }).whenPresent();
    };
    static const RecordSchema<R> s{
        QStringLiteral("MaterialSkuInfoDTO"),
        {
            F::text("matInCode", &R::matInCode),
            F::text("materialCode", &R::materialCode),
            F::text("identityCode", &R::identityCode),
            F::text("materialName", &R::materialName),
            F::text("materialName2", &R::materialName2),
            F::text("materialName3", &R::materialName3),
            F::text("materialName4", &R::materialName4),
            readOnly(F::text("simpleMaterialDescription", &R::simpleMaterialDescription)),
            readOnly(F::text("colorName", &R::colorName)),
            F::text("hsUnitCode", &R::hsUnitCode),
            F::text("hsUnitName", &R::hsUnitName),
            F::number("hsUnitRadio", &R::hsUnitRadio),
            F::text("barcode", &R::barcode),
            F::text("materialSortCode", &R::materialSortCode),
            F::text("materialSortName", &R::materialSortName),
            F::text("model", &R::model),
            F::number("consultPurchasePrice", &R::consultPurchasePrice),
            F::number("consultSalePrice", &R::consultSalePrice),
            F::number("wholeSalePrice", &R::wholeSalePrice),
            F::number("costPrice", &R::costPrice),
            F::text("imagePathUrl", &R::imagePathUrl),
            F::number("incomingQuantity", &R::incomingQuantity),
            F::number("onHandQuantity", &R::onHandQuantity),
            F::number("committedQuantity", &R::committedQuantity),
            F::number("reservedQuantity", &R::reservedQuantity),
            F::number("damagedQuantity", &R::damagedQuantity),
            F::number("safetyStockQuantity", &R::safetyStockQuantity),
            F::number("qualityControlQuantity", &R::qualityControlQuantity),
            F::number("availableQuantity", &R::availableQuantity),
            F::number("unavailableQuantity", &R::unavailableQuantity),
            F::flag("includeGst", &R::includeGst, FlagRead::trueOrOneElseFalse)
                .writeWith([](const R &sku) { return Json(sku.includeGst ? "1" : "0"); }),
            F::number("gstRate", &R::gstRate),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_skuInfoSchema = MaterialSkuInfoDTO::schema();
} // namespace
