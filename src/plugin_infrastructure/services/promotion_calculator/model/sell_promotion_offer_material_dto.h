#pragma once

#include "data/common/record_fields.h"

#include <QStringList>

#include <optional>

// The facts of one product of a promotion request that its scopes test.
class SellPromotionOfferMaterialDTO : public JsonRecord<SellPromotionOfferMaterialDTO> {
public:
    std::optional<QString> materialCode;
    // 1 when the product has none; carried, not consulted.
    std::optional<double> hsUnitRatio;
    std::optional<QString> materialSortCode;
    // Empty when the product has none.
    std::optional<QStringList> auxSortList;

    static const RecordSchema<SellPromotionOfferMaterialDTO> &schema();
};

extern template class RecordSchema<SellPromotionOfferMaterialDTO>;
