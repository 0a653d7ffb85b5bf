#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The reference prices of one unit of a product, for one department or (an
// empty deptCode) for all.
class MaterialUnitPriceBrief : public StoredRecord<MaterialUnitPriceBrief> {
public:
    // Made at the terminal as milliseconds × 1,000,000 plus a random part,
    // so it needs all 64 bits.
    std::optional<qint64> pid;
    std::optional<QString> materialCode;
    // Empty when the prices apply to the product as a whole.
    std::optional<QString> matInCode;
    std::optional<QString> unitCode;
    std::optional<QString> deptCode;
    std::optional<double> consultPurchasePrice;
    std::optional<double> consultSalePrice;
    std::optional<double> wholeSalePrice;
    std::optional<QString> updateAt;
    // Not stored: joined from the unit by the queries that need them.
    std::optional<QString> unitName;
    std::optional<double> unitRatio;

    static const RecordSchema<MaterialUnitPriceBrief> &schema();
};

// One unit's new prices in a price change.
class MaterialUnitPriceRequest : public JsonRecord<MaterialUnitPriceRequest> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> matInCode;
    std::optional<QString> unitCode;
    std::optional<QString> deptCode;
    std::optional<double> consultPurchasePrice;
    std::optional<double> consultSalePrice;
    std::optional<double> wholeSalePrice;
    std::optional<double> unitRatio;

    static const RecordSchema<MaterialUnitPriceRequest> &schema();
};

extern template class RecordSchema<MaterialUnitPriceBrief>;
extern template class RecordSchema<MaterialUnitPriceRequest>;
