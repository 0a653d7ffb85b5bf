#pragma once

#include "data/products/sell_promotion_enums.h"

#include <QString>
#include <QStringList>

#include <optional>

// One line as the pricing kinds see it: quantities and prices per base unit
// of the product. Made anew for every pricing run.
struct SellPriceOfferRequest {
    std::optional<qint64> rowId;
    std::optional<QString> matInCode;
    std::optional<QString> deptCode;
    std::optional<QString> offerDate;
    SellOperateTypeEnum operateType = SellOperateTypeEnum::retail;
    double hsUnitRatio = 1.0;
    double unitRatio = 1.0;
    std::optional<QString> unitCode;
    std::optional<QString> materialSortTreeCode;
    // Absent when the call read no auxiliary rows at all.
    std::optional<QStringList> auxSortCodes;
    std::optional<QString> materialCode;
    std::optional<QString> hsUnitCode;
    double hsPrice = 0.0;
    double hsQuantity = 0.0;
    double costPrice = 0.0;
    // Written by the calculator: the latest based-on unit price, and how many
    // based-on evaluations the line took part in (never reset in a run).
    double baseOnPrice = 0.0;
    int baseOnDepth = 0;
    // Per unit sold.
    double normalPrice = 0.0;
    std::optional<double> gstRate;
    bool includeGST = false;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<double> itemDiscountRate;
    // The line's share in an accepted family rule.
    std::optional<double> familyQuantity;
    std::optional<qint64> familyPromotionID;
};
