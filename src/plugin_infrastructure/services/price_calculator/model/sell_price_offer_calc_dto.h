#pragma once

#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One discount step of a line, made from a price rule.
struct SellPricingDefineDiscountStep {
    // 1 fixed, 2 bundle, 3 percentage, 4 amount off a bundle, 5 amount off.
    std::optional<qint64> priceType;
    // 1 another list's price, 2 the cost price, 0 or 3 the normal price.
    std::optional<qint64> baseOnType;
    std::optional<qint64> baseOnPriceID;
    // Group size of bundles, and the least remaining quantity for the step.
    std::optional<double> quantity;
    std::optional<double> priceValue;
    std::optional<double> extendValue;
    // The cloud's spelling.
    std::optional<qint64> roudingType;
    bool keepWhenExceed = false;
    std::optional<qint64> priceID;
    // 1 product promotion, 2 family promotion, 4 promotion list, 5 ordinary list.
    qint64 offerType = 0;

    // A family share makes every step available to the line.
    bool isAvailable(double remaining, std::optional<double> familyQuantity) const;
};

struct SellPricingDefineDTO {
    std::optional<QList<SellPricingDefineDiscountStep>> steps;
};

// The priced result of a line or of a part of it, in base units.
class SellPriceOfferCalcDTO : public JsonRecord<SellPriceOfferCalcDTO> {
public:
    std::optional<qint64> rowId;
    std::optional<QString> matInCode;
    double currentPrice = 0.0;
    double currentCalcQuantity = 0.0;
    double currentFAmount = 0.0;
    // The rule of the last part merged.
    std::optional<qint64> promotionPriceID;
    qint64 promotionOfferType = 0;

    static const RecordSchema<SellPriceOfferCalcDTO> &schema();
};

extern template class RecordSchema<SellPriceOfferCalcDTO>;
