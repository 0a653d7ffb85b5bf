/*
 * Declares the payload that uploads a sales order to the cloud, as three nested records: order,
 * lines and serial entries. SalesOrderToSalesOrderReqConverter fills them from a
 * SalesOrderMainDTO, and the schema of each record decides the JSON keys. Optional members can be
 * empty, while plain bool and integer members have a default and so carry a value even when nobody
 * sets them. A new member needs an entry in the matching schema as well, or it stays out of the
 * JSON.
 */
#pragma once

#include "data/business/sell_promotion_reward_result.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// A declaration is enough because convert takes the order by reference. Code that builds an order
// or looks into it has to include sales_order_dto.h itself.
class SalesOrderMainDTO;

// One serial-number entry of an upload line.
class SalesSerialSubReq : public JsonRecord<SalesSerialSubReq> {
public:
    std::optional<QString> serialNumber;
    // Not optional: an entry without a warranty reads as 0, so the two cases can't be told apart.
    qint64 warrantyPeriod = 0;
    std::optional<JsonNumber> serialNumberQuantity;

    static const RecordSchema<SalesSerialSubReq> &schema();
};

// One line of the cloud upload of a sales order.
class SalesOrderItemReq : public JsonRecord<SalesOrderItemReq> {
public:
    std::optional<qint64> orderSubID;
    std::optional<QString> matInCode;
    std::optional<QString> unitCode;
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> sourceQuantity;
    std::optional<JsonNumber> price;
    std::optional<JsonNumber> fAmount;
    // From here to deductAmount the members take part in the schema through a field group shared
    // between documents, so their names and types have to fit that group.
    std::optional<JsonNumber> normalPrice;
    std::optional<JsonNumber> primePrice;
    std::optional<JsonNumber> primeAmount;
    std::optional<JsonNumber> billPrice;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> deductRate;
    std::optional<JsonNumber> deductAmount;
    std::optional<JsonNumber> gstRate;
    std::optional<JsonNumber> gstAmount;
    std::optional<QString> clientOrderSubID;
    std::optional<QString> remarkSub;
    std::optional<qint64> referSubID;
    std::optional<QString> warehouseCode;
    std::optional<qint64> serialNumberCount;
    // The wire name is spelled so.
    std::optional<QString> customeMaterialName;
    // Always written, an empty list when the line has no serial entries.
    QList<SalesSerialSubReq> serialItems;
    // The bool members of a line have no empty state; one that isn't set is false.
    bool scalable = false;
    bool weightChanged = false;
    std::optional<JsonNumber> costPrice;
    std::optional<JsonNumber> sharedDiscountAmt;
    std::optional<JsonNumber> sharedDiscountRate;
    std::optional<QString> materialCode;
    std::optional<QString> materialIdentityCode;
    std::optional<QString> materialName;
    std::optional<QString> materialDescription;
    std::optional<QString> sortIdentityCode;
    std::optional<QString> model;
    std::optional<QString> unitName;
    std::optional<QString> subModel;
    std::optional<JsonNumber> unitRatio;
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    std::optional<JsonNumber> hsUnitRatio;
    bool isColor = false;
    bool isShelfLife = false;
    // The converter sets this from the order line's exTrackingType, overriding a value read by
    // key.
    std::optional<qint64> trackingType;
    std::optional<QString> colorCode;
    std::optional<QString> colorName;
    std::optional<QString> productNumber;
    std::optional<QString> serialNumber;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<JsonNumber> itemDiscountRate;
    std::optional<JsonNumber> expenseAmount;
    // A number here, though the order's member of the same name is an integer.
    std::optional<JsonNumber> closedownFlag;
    std::optional<JsonNumber> eAccountedQuantity;
    std::optional<JsonNumber> ePurchaseQuantity;
    std::optional<JsonNumber> eConsignedQuantity;
    std::optional<JsonNumber> eStockQuantity;
    bool isDiscounted = false;
    std::optional<qint64> familyPromotionID;
    std::optional<qint64> wholesaleFamilyPromotionID;
    std::optional<QString> imagePathUrl;
    std::optional<qint64> promotionPriceID;
    // The product's dimensions as their JSON objects; left out when absent.
    std::optional<QList<Json>> dimensionsItems;
    std::optional<QString> rReasonCode;
    std::optional<QString> returnReason;
    // Empty is written as 1, so the receiver doesn't see an unset kind.
    std::optional<qint64> sellKind;
    std::optional<QString> referBusinessID;
    bool voidFlag = false;
    std::optional<QString> voidReason;

    static const RecordSchema<SalesOrderItemReq> &schema();
};

// A sales order as the cloud creates it from an upload.
class SalesOrderReq : public JsonRecord<SalesOrderReq> {
public:
    std::optional<QString> operateUserCode;
    std::optional<QString> operateAt;
    std::optional<QString> billCode;
    qint64 isSysCreate = 0;
    std::optional<QString> freePersonCodes;
    // Becomes 1 in the converter just when the order's holdOrderFlag is set and equal to 0; a held
    // order, or one without the flag, keeps 0.
    qint64 isSubmit = 0;
    qint64 isAutoAudit = 0;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    // Always empty.
    std::optional<QString> merchantID;
    std::optional<QString> deptCode;
    std::optional<QString> orderCode;
    std::optional<QString> eftOrderCode;
    std::optional<QString> primeCusCode;
    std::optional<QString> personCode;
    std::optional<qint64> sourceType;
    std::optional<qint64> orderType;
    // The converter assigns 1 to this and to discountType after the copy, so changing the default
    // here alone doesn't change an upload.
    qint64 pricingTaxType = 1;
    qint64 discountType = 1;
    std::optional<QString> cusCode;
    std::optional<qint64> priceID;
    std::optional<QString> maker;
    std::optional<QString> remark;
    std::optional<QString> machineID;
    bool cancelFlag = false;
    std::optional<QString> planConsignDate;
    // The three refer members, like makeTime to makerName further down, reach the schema through
    // shared field groups and not through entries of their own.
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> referMainID;
    std::optional<QString> expireDate;
    std::optional<QString> payConCode;
    bool wholesale = false;
    bool creditSales = false;
    std::optional<qint64> holdOrderFlag;
    std::optional<QString> clientOrderMainID;
    std::optional<JsonNumber> orderDiscount;
    std::optional<JsonNumber> orderDiscountRate;
    std::optional<JsonNumber> promotionDiscount;
    std::optional<JsonNumber> memberDiscountRate;
    std::optional<JsonNumber> initPaidAmount;
    // Unset and empty differ: an unset list leaves the key out of the JSON, an empty one is
    // present with no lines.
    std::optional<QList<SalesOrderItemReq>> items;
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
    std::optional<QString> deptName;
    std::optional<QString> cusName;
    std::optional<QString> memberCode;
    std::optional<QString> customerId;
    std::optional<QString> clientCusID;
    std::optional<QString> couponId;
    std::optional<qint64> totalCount;
    std::optional<JsonNumber> totalQuantity;
    std::optional<JsonNumber> totalPrimeAmount;
    std::optional<JsonNumber> totalBillAmount;
    std::optional<JsonNumber> totalDeductAmount;
    std::optional<JsonNumber> totalVoucherAmount;
    std::optional<JsonNumber> totalFAmount;
    std::optional<JsonNumber> totalExpenseAmount;
    std::optional<JsonNumber> totalRedeemPoints;
    std::optional<JsonNumber> totalPointsEqAmount;
    bool shippingLater = false;
    std::optional<qint64> eAccountedCount;
    std::optional<JsonNumber> eAccountedAmount;
    std::optional<JsonNumber> eDownPaymentAmount;
    std::optional<qint64> closedownFlag;
    std::optional<qint64> eAccountState;
    std::optional<qint64> ePurchaseState;
    std::optional<qint64> eConsignState;
    std::optional<qint64> eStockState;
    std::optional<SellPromotionRewardResult> rewardResult;
    std::optional<QString> cctvID;

    static const RecordSchema<SalesOrderReq> &schema();
};

// Makes the upload request of an order; stateless.
class SalesOrderToSalesOrderReqConverter {
public:
    // Reads the order through its JSON form, then sets the upload's own values, among them the
    // current local time as operateAt. Holds no state between calls, so one converter can serve
    // any number of orders.
    SalesOrderReq convert(const SalesOrderMainDTO &order) const;
};

// Keeps including files from instantiating the schemas themselves; the definitions come from
// sales_order_req.cpp.
extern template class RecordSchema<SalesSerialSubReq>;
extern template class RecordSchema<SalesOrderItemReq>;
extern template class RecordSchema<SalesOrderReq>;
