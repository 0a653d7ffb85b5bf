#pragma once

#include "data/business/sales_order_dto.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/model/material_attach.h"

#include <QList>
#include <QString>

#include <optional>

// One product picked on the sales screen (a button, a barcode, a scale label,
// a variant and unit chosen, or a promotion reward), on its way to become an
// order line.
struct SalesProductItem {
    // 1 unless chosen; with serial numbers their quantities' sum or their count.
    double quantity = 1;
    // Typed in or read from a scale label; empty takes the agreement price.
    std::optional<double> inputPrice;
    std::optional<double> inputDiscountRate;
    MaterialInfoBrief materialInfo;
    // The product's variants and units, as loaded for the selector.
    MaterialAttach materialAttach;
    MaterialBrief material;
    MaterialUnitBrief unit;
    // The line's sellKind: 1 ordinary, 2 a promotion reward, 4 priced from a scale label.
    qint64 sellKind = 1;
    // The line's referBusinessID: the promotion reward's business id.
    std::optional<QString> rewardId;
    // The line's sellPromotionID.
    std::optional<qint64> promotionId;
    std::optional<QList<SalesSerialSubDTO>> serialItems;

    // The product's name for name slot 0 (a custom name wins), or "".
    QString getDisplayMaterialName() const { return materialInfo.getDescription(0); }
};
