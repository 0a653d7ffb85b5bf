#pragma once

#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One line of a receivable bill request; its fields are set one by one.
class ArNeedBillItemReq : public JsonRecord<ArNeedBillItemReq> {
public:
    std::optional<qint64> needBillSubID;
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<QString> subModel;
    std::optional<JsonNumber> unitRatio;
    std::optional<QString> hsUnitCode;
    std::optional<QString> hsUnitName;
    std::optional<JsonNumber> hsUnitRatio;
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> price;
    std::optional<JsonNumber> fAmount;
    std::optional<JsonNumber> normalPrice;
    std::optional<JsonNumber> primePrice;
    std::optional<JsonNumber> primeAmount;
    std::optional<JsonNumber> billPrice;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> deductRate;
    std::optional<JsonNumber> deductAmount;
    std::optional<JsonNumber> gstRate;
    std::optional<JsonNumber> gstAmount;
    std::optional<QString> remarkSub;
    std::optional<qint64> referSubID;
    std::optional<qint64> coreSubID;
    std::optional<qint64> referNeedBillSubID;
    // The wire name is spelled so.
    std::optional<QString> customeMaterialName;
    bool scalable = false;
    bool weightChanged = false;
    bool isRefundGoods = false;
    std::optional<QString> warehouseCode;
    std::optional<JsonNumber> sharedDiscountAmt;
    std::optional<JsonNumber> sharedDiscountRate;

    static const RecordSchema<ArNeedBillItemReq> &schema();
};

// The body with which a receivable bill made on the terminal is created in
// the cloud. A default request is one the cloud takes as made at the till,
// submitted and audited on creation; a request is built by setting the
// other fields on it.
class ArNeedReq : public JsonRecord<ArNeedReq> {
public:
    std::optional<QString> operateUserCode;
    std::optional<QString> operateUserName;
    std::optional<QString> operateAt;
    std::optional<QString> billCode;
    std::optional<bool> isSysCreate = false;
    std::optional<QString> freePersonCodes;
    std::optional<bool> isSubmit = true;
    std::optional<bool> isAutoAudit = true;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> dueDate;
    std::optional<QString> merchantID;
    std::optional<QString> deptCode;
    std::optional<qint64> needType;
    std::optional<qint64> discountType;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    std::optional<QString> clientCusID;
    std::optional<QString> personCode;
    std::optional<QString> payConCode;
    std::optional<JsonNumber> billAmount;
    std::optional<QString> remark;
    std::optional<QString> handNumber;
    std::optional<QString> machineID;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> referMainID;
    std::optional<QString> coreBillCode;
    std::optional<QString> coreMainCode;
    std::optional<qint64> coreMainID;
    std::optional<QString> requestID;
    std::optional<QString> needBillCode;
    // The cloud's id of the created bill; in memory only, no JSON key.
    std::optional<qint64> needBillID;
    bool creditNotes = false;
    bool isRefundGoods = false;
    std::optional<QString> cctvID;
    std::optional<JsonNumber> timePoint;
    std::optional<JsonNumber> pointUsed;
    std::optional<JsonNumber> pointReward;
    std::optional<JsonNumber> orderDiscount;
    std::optional<JsonNumber> orderDiscountRate;
    std::optional<QList<ArNeedBillItemReq>> items;

    static const RecordSchema<ArNeedReq> &schema();
};

extern template class RecordSchema<ArNeedBillItemReq>;
extern template class RecordSchema<ArNeedReq>;
