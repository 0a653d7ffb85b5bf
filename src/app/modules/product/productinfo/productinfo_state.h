#pragma once

#include "data/products/material_unit_price_brief.h"
#include "dataservices/model/xs/sales_product_history.h"
#include "dataservices/model/gy/material_sku_info_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>

// One SKU's details, its product's unit prices and the sales history loaded
// so far.
class ProductInfoState : public QObject {
    Q_OBJECT
public:
    QProperty<MaterialSkuInfoDTO> materialSkuInfo;
    QProperty<QList<SalesProductHistoryItemDTO>> salesHistoryList;
    // The price inputs write into these rows in place, without a notice.
    QProperty<QList<MaterialUnitPriceBrief>> unitPriceList;
    QProperty<int> pageIndex{1};
    // A next page is on its way (a pull down shows its own indicator).
    QProperty<bool> loadingMore{false};
    QProperty<bool> isEditing{false};
};
