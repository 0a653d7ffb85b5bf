/*
 * Declares a receivable bill and its lines as records that travel as JSON. A bill owns its lines
 * and payments by value, and its methods work from these members each time they are called, with
 * no cached result to refresh after a change. Absent amounts stay distinct from 0 in the members,
 * while the calculations on the bill mostly treat them as 0. Each member needs a matching entry in
 * its schema to be read or written.
 */
#pragma once

#include "data/business/ar_need_req.h"
#include "data/business/ar_pay_activity_brief.h"
#include "data/business/sales_order_dto.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One line of a receivable bill. Every field starts absent: a line is built
// by setting the fields it carries, and an unset one is sent as null.
class ArNeedBillItemDTO : public JsonRecord<ArNeedBillItemDTO> {
public:
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    std::optional<QString> materialIdentityCode;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    std::optional<QString> model;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<QString> subModel;
    // The numeric members use JsonNumber rather than double, the ids mostly qint64.
    std::optional<JsonNumber> unitRatio;
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    std::optional<JsonNumber> hsUnitRatio;
    // The flags of a line are plain bools: they start as false instead of absent and are written
    // as true or false, never as null.
    bool isColor = false;
    bool isShelfLife = false;
    std::optional<qint64> trackingType;
    std::optional<QString> colorCode;
    std::optional<QString> colorName;
    std::optional<QString> productNumber;
    std::optional<JsonNumber> serialNumberCount;
    std::optional<QString> serialNumber;
    std::optional<JsonNumber> gstRate;
    bool openPrice = false;
    bool allowDiscount = false;
    std::optional<JsonNumber> itemDiscountRate;
    std::optional<QString> manufactureDate;
    std::optional<JsonNumber> expenseAmount;
    std::optional<JsonNumber> normalPrice;
    std::optional<JsonNumber> primePrice;
    std::optional<JsonNumber> primeAmount;
    // Goes into getRealPrice together with billAmount, price and fAmount.
    std::optional<JsonNumber> billPrice;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> deductRate;
    std::optional<JsonNumber> deductAmount;
    std::optional<JsonNumber> gstAmount;
    std::optional<JsonNumber> originPrice;
    // A JsonNumber, unlike needBillSubID and the refer ids, which are integers.
    std::optional<JsonNumber> needBillMainID;
    std::optional<qint64> needBillSubID;
    // The quantity that getItemsQuantity adds up and getDisplayQuantity shows.
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> refundQuantity;
    std::optional<JsonNumber> price;
    std::optional<JsonNumber> fAmount;
    std::optional<QString> remarkSub;
    std::optional<qint64> referSubID;
    std::optional<qint64> coreSubID;
    std::optional<qint64> referNeedBillSubID;
    std::optional<JsonNumber> eRefundQuantity;
    // The wire name is spelled so.
    std::optional<QString> customeMaterialName;
    std::optional<QString> imagePathUrl;
    // An absent list and an empty one are different states here.
    std::optional<QList<SalesSerialSubDTO>> serialItems;
    // Dimensions and product attributes, kept as their JSON objects.
    std::optional<QList<Json>> dimensionsItems;
    bool scalable = false;
    // Affects the display name only while scalable is also true.
    bool weightChanged = false;
    std::optional<JsonNumber> costPrice;
    std::optional<JsonNumber> sharedDiscountAmt;
    std::optional<JsonNumber> sharedDiscountRate;
    bool isRefundGoods = false;
    std::optional<QString> warehouseCode;
    bool allowRewardPoint = false;
    std::optional<JsonNumber> rewardPointsMultiplier;
    std::optional<QList<Json>> materialAttributes;
    std::optional<QString> materialSortName;
    std::optional<QString> materialSortCode;

    // The three methods below compute from the current members and store nothing, so they follow
    // any later change to the line.
    std::optional<JsonNumber> getRealPrice() const;
    QString getDisplayQuantity() const;
    QString getDisplayMaterialName() const;

    static const RecordSchema<ArNeedBillItemDTO> &schema();
};

// A receivable bill: an invoice (need type 1, bill code "0210") or a refund
// or credit note (need type 3, "0220"), with its lines and payments.
class ArNeedBillDTO : public JsonRecord<ArNeedBillDTO> {
public:
    // Identifies the bill on the terminal: it is the primary key of the stored row and becomes the
    // requestID of the upload.
    std::optional<QString> clientNeedBillID;
    // Sent as the operating user of the upload request, with makeTime as the time of the
    // operation.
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
    std::optional<QString> machineID;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<QString> referMainClientID;
    std::optional<qint64> referMainID;
    std::optional<qint64> needBillID;
    std::optional<QString> needBillCode;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> cusCode;
    std::optional<QString> clientCusID;
    std::optional<qint64> needType;
    std::optional<qint64> discountType;
    std::optional<QString> deptCode;
    std::optional<QString> personCode;
    std::optional<QString> payConCode;
    std::optional<QString> dueDate;
    // Its sign tells isPaid which way to read the balance: negative for a refund, zero or positive
    // otherwise.
    std::optional<JsonNumber> billAmount;
    // Carries the sign of the bill: a refund of -50 paid in full has -50 here.
    std::optional<JsonNumber> ePayAmount;
    std::optional<JsonNumber> eSurcharge;
    std::optional<JsonNumber> eSpecialCharge;
    std::optional<JsonNumber> eRoundingAmount;
    std::optional<JsonNumber> eCashOut;
    std::optional<JsonNumber> eTips;
    // Can be absent, unlike creditNotes and isRefundGoods. The upload request sets its own value
    // and does not read this one.
    std::optional<bool> isSysCreate;
    std::optional<QString> remark;
    std::optional<QString> personName;
    // Checked first by isPaid. Nothing in this class recalculates it when amounts or payments
    // change.
    std::optional<JsonNumber> balance;
    std::optional<QString> deptName;
    std::optional<QString> cusName;
    std::optional<QString> handNumber;
    std::optional<QString> coreBillCode;
    std::optional<QString> coreMainCode;
    std::optional<qint64> coreMainID;
    std::optional<JsonNumber> matchAmount;
    std::optional<QString> billCode;
    // Absent and empty lists give the same count, quantity and upload lines.
    std::optional<QList<ArNeedBillItemDTO>> items;
    std::optional<JsonNumber> totalGSTAmount;
    std::optional<JsonNumber> totalDeductAmount;
    std::optional<qint64> eRefundCount;
    std::optional<JsonNumber> eRefundAmount;
    // Added to the open amount in isPaid, so a reduction on an invoice is negative.
    std::optional<JsonNumber> orderDiscount;
    std::optional<JsonNumber> orderDiscountRate;
    bool creditNotes = false;
    bool isRefundGoods = false;
    // Payment method codes, each followed by ";".
    std::optional<QString> paymentMethods;
    // Also read from an older lower-case key, but written under this name.
    std::optional<QString> cctvID;
    std::optional<JsonNumber> overpaymentBalance;
    std::optional<JsonNumber> timePoint;
    std::optional<JsonNumber> pointUsed;
    std::optional<JsonNumber> pointReward;
    std::optional<QString> updateTimestamp;
    std::optional<QList<ArPayActivityBrief>> payActivities;

    // True when either the balance or the amounts show nothing open; an overpaid invoice is paid
    // by its balance.
    bool isPaid() const;
    // billAmount, orderDiscount and ePayAmount times -1, an empty one becoming 0.
    void negative();
    // Sum of the lines' quantities from the integer 0.
    JsonNumber getItemsQuantity() const;
    // The number of lines, 0 without a list; not the number of pieces sold.
    qint64 getItemsCount() const;
    // Change fingerprint of ten parts joined by "-".
    QString simpleDataVersion() const;
    // The upload request of the bill; an empty line list when the bill has none.
    ArNeedReq generateArNeedReq() const;

    static const RecordSchema<ArNeedBillDTO> &schema();
};

// Keeps including files from instantiating the schemas themselves; the matching definitions are in
// the source file of these classes.
extern template class RecordSchema<ArNeedBillItemDTO>;
extern template class RecordSchema<ArNeedBillDTO>;
