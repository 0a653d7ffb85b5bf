#pragma once

#include "dataservices/application/abstract_app_service.h"
#include "dataservices/model/gy/material_info_query.h"
#include "dataservices/model/gy/material_sku_info_dto.h"
#include "dataservices/model/pager_record.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The cloud's SKU view of the products, for the product-information and SKU
// screens. Always asks the cloud, whatever the terminal's provider type.
class ProductAppService : public AbstractAppService {
public:
    // Refused without a code (or with "." or ".."), before any request.
    [[nodiscard]] QCoro::Task<ApiResponse<MaterialSkuInfoDTO>>
    cloudMaterialSkuInfo(QString matInCode);
    [[nodiscard]] QCoro::Task<ApiResponse<PagerRecord<MaterialSkuInfoDTO>>>
    cloudListMaterialSkuInfos(MaterialInfoQuery query);
};
