#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// One selected open item of a close request.
class ArCloseItemReq : public JsonRecord<ArCloseItemReq> {
public:
    std::optional<qint64> needBillID;
    std::optional<JsonNumber> needBalance;
    std::optional<JsonNumber> payAmount;
    std::optional<QString> remarkSub;
    // One of ArCloseItemTypes.
    std::optional<qint64> itemType;

    static const RecordSchema<ArCloseItemReq> &schema();
};

// A new close bill: the customer's items settled against each other and a
// payment note. The cloud fills in what the terminal does not know (number,
// operator time, amounts), so those keys always travel as null.
class ArCloseReq : public JsonRecord<ArCloseReq> {
public:
    std::optional<QString> operateUserCode;
    // The payment bill's requestID; it names the close bill in the cloud.
    std::optional<QString> requestID;
    // "yyyy-MM-dd".
    std::optional<QString> billDate;
    std::optional<QString> deptCode;
    std::optional<QString> cusCode;
    std::optional<QString> machineID;
    // Written as false unless true.
    std::optional<bool> refundCredit;
    std::optional<QString> cctvID;
    QList<ArCloseItemReq> items;

    static const RecordSchema<ArCloseReq> &schema();
};

extern template class RecordSchema<ArCloseItemReq>;
extern template class RecordSchema<ArCloseReq>;
