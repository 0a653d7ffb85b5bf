#pragma once

#include "data/common/record_fields.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// One order line of a promotion request; rewards name it by rowId.
class SellPromotionOfferItemDTO : public JsonRecord<SellPromotionOfferItemDTO> {
public:
    // The order line's orderSubID.
    std::optional<qint64> rowId;
    std::optional<QString> matInCode;
    // Products are matched by it, so every line carries one.
    std::optional<QString> materialCode;
    std::optional<double> unitRatio;
    std::optional<QString> unitCode;
    // In the product's base unit.
    std::optional<double> hsQuantity;
    std::optional<double> normalPrice;
    // Without GST.
    std::optional<double> primeAmount;
    // With GST.
    std::optional<double> billAmount;
    // Discounts are computed on it.
    std::optional<double> fAmount;

    // fAmount per base unit, not rounded; 0 without a quantity.
    double getCalcHsPrice() const;

    static const RecordSchema<SellPromotionOfferItemDTO> &schema();
};

// The promotion request of one order.
class SellPromotionOfferDTO : public JsonRecord<SellPromotionOfferDTO> {
public:
    // Carried, not consulted: promotions are judged by the computing
    // terminal's own date.
    std::optional<QString> offerDate;
    std::optional<QString> deptCode;
    std::optional<SellOperateTypeEnum> operateType;
    // Absent differs from empty: the key is left out when unset.
    std::optional<QList<SellPromotionOfferItemDTO>> items;

    static const RecordSchema<SellPromotionOfferDTO> &schema();
};

extern template class RecordSchema<SellPromotionOfferItemDTO>;
extern template class RecordSchema<SellPromotionOfferDTO>;
