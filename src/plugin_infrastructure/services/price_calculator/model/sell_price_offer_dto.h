#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The agreement price of one line.
class SellPriceOfferDTO : public JsonRecord<SellPriceOfferDTO> {
public:
    std::optional<qint64> rowId;
    // Per unit sold.
    std::optional<double> calcPrice;
    std::optional<double> calcFAmount;
    std::optional<double> gstRate;
    bool includeGST = false;
    bool openPrice = false;
    // True also for an open-price product.
    bool allowDiscount = false;
    std::optional<double> itemDiscountRate;
    std::optional<double> normalPrice;
    // Absent when the line, or its last part, went at the normal price or an
    // ordinary list price.
    std::optional<qint64> promotionID;
    // 1 product promotion, 2 family promotion, 4 promotion price list.
    std::optional<qint64> promotionOfferType;

    static const RecordSchema<SellPriceOfferDTO> &schema();
};

extern template class RecordSchema<SellPriceOfferDTO>;
