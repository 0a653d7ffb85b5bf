#pragma once

#include "data/common/record_fields.h"
#include "data/products/sell_promotion_enums.h"

#include <optional>

// One line of a bill's price request; the answer names it by rowId.
class SellBillPriceItemReq : public JsonRecord<SellBillPriceItemReq> {
public:
    std::optional<qint64> rowId;
    std::optional<QString> matInCode;
    std::optional<QString> unitCode;
    // Base units in one unit sold; the sales screen sends 1 when it has none.
    std::optional<double> unitRatio;
    // Its sign is not used: refunds are priced on the absolute value.
    std::optional<double> quantity;

    static const RecordSchema<SellBillPriceItemReq> &schema();
};

// The agreement-price request of one bill.
class SellBillPriceMainReq : public JsonRecord<SellBillPriceMainReq> {
public:
    // Empty, absent or "0": the customer is named by clientCusID.
    std::optional<QString> cusCode;
    std::optional<QString> clientCusID;
    // A date or a date and time; rules are judged against its day.
    std::optional<QString> offerDate;
    std::optional<QString> deptCode;
    std::optional<SellOperateTypeEnum> operateType;
    // The order's own price list; absent or 0 for none.
    std::optional<qint64> priceID;
    std::optional<qint64> familyPromotionID;
    // Absent differs from empty: the key is left out when unset.
    std::optional<QList<SellBillPriceItemReq>> items;

    static const RecordSchema<SellBillPriceMainReq> &schema();
};

extern template class RecordSchema<SellBillPriceItemReq>;
extern template class RecordSchema<SellBillPriceMainReq>;
