#pragma once

#include "data/products/material_unit_price_brief.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/material_price_change_request.h"
#include "dataservices/model/material_sku_unit_price_query.h"

// The data service of the units' retail and wholesale prices.
class MaterialUnitPriceDataService : public GenericDataProvider<MaterialUnitPriceBrief> {
public:
    // One entry per unit of the product, priced for the query's department.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialUnitPriceBrief>>>
    queryVariantUnitPrices(MaterialSkuUnitPriceQuery query);
    // The cloud first; once it accepted, the local rows, each write awaited.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    updateMaterialUnitPrice(MaterialPriceChangeRequest request);

    // Milliseconds since 1970 × 1,000,000 plus a random 0–999,999.
    static qint64 newPid();
};
