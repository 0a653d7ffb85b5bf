#pragma once

#include "data/common/record_fields.h"
#include "data/products/pricing_item.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// One line of a price list: one pricing rule. Its ids are read from whole
// numbers or texts of digits and written as decimal texts.
class SellPriceItemBrief : public StoredRecord<SellPriceItemBrief> {
public:
    std::optional<qint64> priceID;
    std::optional<qint64> priceSubID;
    // Stored and carried; no rule reads it.
    std::optional<qint64> calcType;
    // 1: based on another price list (baseOnPriceID).
    std::optional<qint64> baseOnType;
    std::optional<qint64> applyOnType;
    std::optional<qint64> baseOnPriceID;
    std::optional<QString> materialSortCode;
    std::optional<QString> auxSortCode;
    std::optional<QString> materialSortTreeCode;
    std::optional<QString> effectStartDate;
    std::optional<QString> effectEndDate;
    // "0" Sunday, "1" to "6" Monday to Saturday, comma-separated; empty is every day.
    std::optional<QString> weekCodes;
    std::optional<double> quantity;
    std::optional<qint64> priceType;
    std::optional<SellOperateTypeEnum> sellOperateType;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    // The cloud's spelling.
    std::optional<qint64> roudingType;
    bool keepWhenExceed = false;
    std::optional<QString> publishTime;
    bool invalid = false;
    // Neither JSON nor a column: the engine attaches the line's product rows.
    std::optional<QList<SellPriceItemMaterialBrief>> materials;

    // priceApply is the header's (0 when empty).
    PricingItem convertToPricingItem(qint64 priceApply) const;

    static const RecordSchema<SellPriceItemBrief> &schema();
};

extern template class RecordSchema<SellPriceItemBrief>;
