#pragma once

#include "dataservices/model/gy/material_sku_info_dto.h"

#include <QList>
#include <QObject>
#include <QProperty>

// The department's SKUs loaded so far and the page the next load asks for.
class ProductSkuState : public QObject {
    Q_OBJECT
public:
    QProperty<QList<MaterialSkuInfoDTO>> skuInfoList;
    QProperty<int> pageIndex{1};
};
