#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One product or variant of a price-list line. Its ids are read from whole
// numbers or texts of digits and written as decimal texts.
class SellPriceItemMaterialBrief : public StoredRecord<SellPriceItemMaterialBrief> {
public:
    std::optional<qint64> pid;
    std::optional<qint64> priceID;
    std::optional<qint64> priceSubID;
    // Matched by lines for listed products.
    std::optional<QString> materialCode;
    // Matched by lines for listed variants.
    std::optional<QString> matInCode;
    std::optional<QString> updateAt;

    static const RecordSchema<SellPriceItemMaterialBrief> &schema();
};

extern template class RecordSchema<SellPriceItemMaterialBrief>;
