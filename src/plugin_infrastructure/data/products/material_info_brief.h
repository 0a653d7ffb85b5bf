#pragma once

#include "data/common/record_fields.h"
#include "data/products/material_info_extend.h"

#include <optional>

// The product master record, keyed by its product code. Its flags read true
// only for true or 1 and are never empty after a read.
class MaterialInfoBrief : public StoredRecord<MaterialInfoBrief> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> deptCode;
    std::optional<QString> useDeptCode;
    // Not stored: the variant code of a product without variants.
    std::optional<QString> uniqueMatInCode;
    std::optional<QString> identityCode;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    bool isColor = false;
    bool isShelfLife = false;
    std::optional<qint64> trackingType;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<double> itemDiscountRate;
    // In percent: 10 means 10 %.
    std::optional<double> gstRate;
    bool includeGST = false;
    std::optional<double> defaultSalesQty;
    std::optional<double> minAddQty;
    std::optional<QString> model;
    std::optional<QString> materialSortCode;
    std::optional<QString> materialSortName;
    std::optional<QString> materialSortTreeCode;
    std::optional<double> shelfLifeDays;
    std::optional<double> advCourse;
    bool stopFlag = false;
    std::optional<QString> minUnitCode;
    std::optional<QString> minUnitName;
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    std::optional<double> hsUnitRatio;
    // Written only; no reader fills it.
    std::optional<QString> hsSubModel;
    std::optional<QString> helpName;
    std::optional<QString> firstPinYinChar;
    std::optional<QString> firstPinYinName;
    std::optional<QString> fullPinYinName;
    std::optional<QString> barCode;
    std::optional<QString> imagePathUrl;
    std::optional<double> consultPurchasePrice;
    std::optional<double> consultSalePrice;
    std::optional<double> wholeSalePrice;
    std::optional<double> costPrice;
    // Not stored.
    std::optional<QString> barUnitCode;
    bool showOnPos = false;
    bool scalable = false;
    std::optional<double> tareWeight;
    std::optional<qint64> familyPromotionID;
    std::optional<qint64> wholesaleFamilyPromotionID;
    bool isDeleted = false;
    bool allowCustomeName = false;
    // Not stored: the name the cashier gave at the sale.
    std::optional<QString> customeMaterialName;
    bool unitRoundingUp = false;
    // Not stored.
    std::optional<double> minNowQuantity;
    // Kept as JSON text in the column "jsonContent".
    std::optional<MaterialInfoExtend> extendInfo;
    bool allowRewardPoint = false;
    std::optional<double> rewardPointsMultiplier;

    // The name to show in name slot 1 to 4; a custom name wins.
    QString getDescription(int slot) const;
    // Empty when the prices include GST and the base price is empty.
    std::optional<double> salePriceWithGst(bool wholesale) const;
    // Rounded to money; the GST-inclusive price is not rounded before the discount.
    double saleDiscountPriceWithGst(bool wholesale, double discountPercent) const;

    static const RecordSchema<MaterialInfoBrief> &schema();
};

extern template class RecordSchema<MaterialInfoBrief>;
