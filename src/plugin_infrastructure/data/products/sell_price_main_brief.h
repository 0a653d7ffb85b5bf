#pragma once

#include "data/common/record_fields.h"
#include "data/products/sell_price_item_brief.h"

#include <optional>

// A price-list header. Unlike its lines, its priceID must be a number.
class SellPriceMainBrief : public StoredRecord<SellPriceMainBrief> {
public:
    std::optional<qint64> priceID;
    std::optional<QString> priceCode;
    std::optional<QString> pricelistName;
    // Empty means any department.
    std::optional<QString> deptCode;
    bool isDefault = false;
    bool invalid = false;
    std::optional<QString> updateAt;
    // 0 an ordinary list, 1 a promotion list.
    std::optional<qint64> priceApply;
    std::optional<qint64> assignType;
    // The lower first.
    std::optional<qint64> priority;
    std::optional<QString> lastUpdateTime;
    bool isDeleted = false;
    // Present when the JSON carried them; absent differs from empty.
    std::optional<QList<SellPriceItemBrief>> items;

    static const RecordSchema<SellPriceMainBrief> &schema();
};

// The body of the two line pulls of a price list.
class PricelistRelateSearch : public JsonRecord<PricelistRelateSearch> {
public:
    // Never sent: always written as null.
    std::optional<QString> userCode;
    std::optional<QString> deptCode;
    std::optional<QList<qint64>> priceIDs;

    static const RecordSchema<PricelistRelateSearch> &schema();
};

extern template class RecordSchema<SellPriceMainBrief>;
extern template class RecordSchema<PricelistRelateSearch>;
