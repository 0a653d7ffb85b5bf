#pragma once

#include "data/business/sales_order_req.h"
#include "data/business/sell_promotion_reward_result.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One serial or lot number sold on a line.
class SalesSerialSubDTO : public JsonRecord<SalesSerialSubDTO> {
public:
    std::optional<QString> serialNumber;
    std::optional<JsonNumber> serialNumberQuantity;

    static const RecordSchema<SalesSerialSubDTO> &schema();
};

// One line of a sales order. A default line is an ordinary sale (`sellKind`
// 1), not discounted and not voided, with everything else empty; a line is
// built by setting its other fields.
class SalesOrderItemDTO : public JsonRecord<SalesOrderItemDTO> {
public:
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    std::optional<QString> materialSortCode;
    std::optional<QString> materialIdentityCode;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    std::optional<QString> materialDescription;
    std::optional<QString> model;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<QString> subModel;
    std::optional<JsonNumber> unitRatio;
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    std::optional<JsonNumber> hsUnitRatio;
    bool isColor = false;
    bool isShelfLife = false;
    std::optional<qint64> exTrackingType;
    std::optional<QString> colorCode;
    std::optional<QString> colorName;
    std::optional<QString> productNumber;
    std::optional<qint64> serialNumberCount;
    std::optional<QString> serialNumber;
    std::optional<JsonNumber> gstRate;
    std::optional<QString> taxRateTypeCode;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<JsonNumber> itemDiscountRate;
    std::optional<JsonNumber> expenseAmount;
    std::optional<JsonNumber> normalPrice;
    std::optional<JsonNumber> primePrice;
    std::optional<JsonNumber> primeAmount;
    std::optional<JsonNumber> billPrice;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> deductRate;
    std::optional<JsonNumber> deductAmount;
    std::optional<JsonNumber> gstAmount;
    std::optional<qint64> orderSubID;
    std::optional<qint64> referSubID;
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> sourceQuantity;
    std::optional<JsonNumber> price;
    std::optional<JsonNumber> fAmount;
    std::optional<QString> clientOrderSubID;
    std::optional<QString> remarkSub;
    std::optional<QString> warehouseCode;
    std::optional<JsonNumber> closedownFlag;
    std::optional<JsonNumber> eAccountedQuantity;
    std::optional<JsonNumber> ePurchaseQuantity;
    std::optional<JsonNumber> eConsignedQuantity;
    std::optional<JsonNumber> eStockQuantity;
    std::optional<JsonNumber> eReturnStockQuantity;
    bool isDiscounted = false;
    std::optional<qint64> familyPromotionID;
    std::optional<qint64> wholesaleFamilyPromotionID;
    std::optional<qint64> promotionPriceID;
    std::optional<QString> imagePathUrl;
    // The wire name is spelled so.
    std::optional<QString> customeMaterialName;
    std::optional<JsonNumber> costPrice;
    std::optional<QList<SalesSerialSubDTO>> serialItems;
    // The product's dimensions, kept as their JSON objects.
    std::optional<QList<Json>> dimensionsItems;
    bool scalable = false;
    bool weightChanged = false;
    std::optional<JsonNumber> sharedDiscountAmt;
    std::optional<JsonNumber> sharedDiscountRate;
    std::optional<QString> rReasonCode;
    std::optional<QString> returnReason;
    std::optional<QString> referBusinessID;
    std::optional<qint64> sellKind = 1;
    std::optional<QString> materialSortName;
    std::optional<qint64> promotionOfferType;
    std::optional<qint64> sellPromotionID;
    std::optional<bool> allowRewardPoint;
    std::optional<JsonNumber> rewardPointsMultiplier;
    bool voidFlag = false;
    std::optional<QString> voidReason;

    // Working fields of the refund screen: never serialised, never copied by
    // convertCopyVoidItemDTO, empty on a new or read line.
    std::optional<double> refundQuantity;
    std::optional<double> refundableAmount;
    std::optional<double> refundablePrice;

    QString getDisplayMaterialName() const;
    QString getSimpleDisplayMaterialName() const;
    QString getDisplayQuantity() const;
    // Unit, "(sub-model)", a blank and the GST label with the GST amount as money.
    QString subDescription() const;
    // (bill price − cost price) ÷ bill price (1 when the bill price is 0), as a percentage.
    QString getMargin() const;
    std::optional<JsonNumber> getRealPrice() const;

    // Rounded to 3 places on a weighed line, to money otherwise; empty gives 0.
    void setQuantity(std::optional<double> value);
    // Only grows; rounded as setQuantity.
    void setSourceQuantity(double value);

    // A copy of `source` through its JSON form with its amounts and quantity
    // negated (empty as 0) and voidFlag set.
    static SalesOrderItemDTO convertCopyVoidItemDTO(const SalesOrderItemDTO &source);
    QList<SalesSerialSubReq> buildSerialSubReq() const;

    static const RecordSchema<SalesOrderItemDTO> &schema();
};

// A sales order. A default order is one of the till (sourceType 3, billCode
// "1220") with the expense and paid amounts the real 0 (written 0.0) and no
// recorded payments; an order is built by setting its other fields.
class SalesOrderMainDTO : public JsonRecord<SalesOrderMainDTO> {
public:
    std::optional<QString> maker;
    std::optional<QString> makeTime;
    std::optional<QString> submitter;
    std::optional<QString> submitTime;
    std::optional<QString> rejectedBy;
    std::optional<QString> rejectTime;
    // The wire name is spelled so.
    std::optional<QString> rejecteReason;
    std::optional<QString> checker;
    std::optional<QString> checkTime;
    std::optional<QString> checkerName;
    std::optional<QString> makerName;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> referMainID;
    std::optional<QString> orderCode;
    std::optional<QString> eftOrderCode;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> deptCode;
    std::optional<QString> deptName;
    std::optional<QString> primeCusCode;
    std::optional<QString> personCode;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    std::optional<QString> memberCode;
    std::optional<QString> customerId;
    std::optional<QString> clientCusID;
    std::optional<QString> couponId;
    std::optional<qint64> priceID;
    std::optional<bool> cancelFlag;
    std::optional<QString> remark;
    std::optional<QString> machineID;
    std::optional<QString> planConsignDate;
    std::optional<qint64> sourceType = 3;
    std::optional<qint64> orderType;
    std::optional<qint64> totalCount;
    std::optional<JsonNumber> totalQuantity;
    std::optional<JsonNumber> totalPrimeAmount;
    std::optional<JsonNumber> totalBillAmount;
    std::optional<JsonNumber> totalDeductAmount;
    std::optional<JsonNumber> totalVoucherAmount;
    std::optional<JsonNumber> totalGSTAmount;
    std::optional<JsonNumber> totalFAmount;
    std::optional<JsonNumber> totalExpenseAmount = 0.0;
    std::optional<JsonNumber> totalRedeemPoints;
    std::optional<JsonNumber> totalPointsEqAmount;
    std::optional<JsonNumber> initPaidAmount = 0.0;
    std::optional<JsonNumber> orderDiscount;
    std::optional<JsonNumber> orderDiscountRate;
    std::optional<JsonNumber> promotionDiscount;
    std::optional<JsonNumber> memberDiscountRate;
    std::optional<QString> expireDate;
    std::optional<QString> payConCode;
    std::optional<qint64> holdOrderFlag;
    std::optional<bool> shippingLater;
    std::optional<QString> clientOrderMainID;
    std::optional<bool> wholesale;
    std::optional<bool> creditSales;
    std::optional<qint64> eAccountedCount = 0;
    std::optional<JsonNumber> eAccountedAmount = 0.0;
    std::optional<JsonNumber> eDownPaymentAmount;
    std::optional<qint64> closedownFlag;
    std::optional<qint64> eAccountState;
    std::optional<qint64> ePurchaseState;
    std::optional<qint64> eConsignState;
    std::optional<qint64> eStockState;
    std::optional<QString> billCode = QStringLiteral("1220");
    std::optional<QList<SalesOrderItemDTO>> items;
    std::optional<JsonNumber> ePayAmount;
    std::optional<bool> isRefund;
    std::optional<SellPromotionRewardResult> rewardResult;
    std::optional<QString> cctvID;
    std::optional<QString> cancelBillCode;
    std::optional<qint64> syncStatus;
    std::optional<QString> updateTimestamp;

    bool isPaid() const;
    // The paid value, 0 when the chosen field is empty.
    JsonNumber realPayAmount() const;
    // Change fingerprint: cusCode, totalCount, totalQuantity, totalFAmount,
    // ePayAmount and cancelFlag joined by "-".
    QString simpleDataVersion() const;

    static const RecordSchema<SalesOrderMainDTO> &schema();

private:
    const std::optional<JsonNumber> &paidField() const;
};

extern template class RecordSchema<SalesSerialSubDTO>;
extern template class RecordSchema<SalesOrderItemDTO>;
extern template class RecordSchema<SalesOrderMainDTO>;
