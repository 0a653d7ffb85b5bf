#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// The data documents of the cash-management tickets. The keys are a contract
// with the stored print templates; every value arrives formatted, so the
// models only carry it. They have no reading: the maps go to the template
// engine only.

// One denomination of a cash count.
class CashCountItemModel : public JsonRecord<CashCountItemModel> {
public:
    std::optional<QString> titleName;
    std::optional<qint64> counted;
    std::optional<QString> countedAmount;

    static const RecordSchema<CashCountItemModel> &schema();
};

// An opening or closing cash declaration ("pos-cash-declaration").
class CashDeclarationPrintModel : public JsonRecord<CashDeclarationPrintModel> {
public:
    std::optional<QString> pageTitle;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierTelephone;
    std::optional<QString> supplierFax;
    std::optional<QString> supplierEmail;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> staffName;
    std::optional<QString> machineID;
    std::optional<QString> totalAmount;
    std::optional<QString> expectedAmount;
    std::optional<QString> openingAmount;
    std::optional<QString> differenceAmount;
    std::optional<QString> cashInAmount;
    bool isClosed = false;
    std::optional<QString> formatedPrintDate;
    bool cashCounted = false;
    // Written even when empty: the template loops over it.
    QList<CashCountItemModel> cashCountItems;
    std::optional<QString> notes;

    static const RecordSchema<CashDeclarationPrintModel> &schema();
};

// A cash in or cash out ("pos-cash-in-out").
class CashFloatPrintModel : public JsonRecord<CashFloatPrintModel> {
public:
    std::optional<QString> pageTitle;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierTelephone;
    std::optional<QString> supplierFax;
    std::optional<QString> opDate;
    std::optional<QString> staffName;
    std::optional<QString> note;
    std::optional<QString> machineID;
    std::optional<QString> totalAmount;
    std::optional<QString> formatedOpDate;
    std::optional<QString> formatedPrintDate;

    static const RecordSchema<CashFloatPrintModel> &schema();
};

// One payment method's count of finalised takings.
class CashItem : public JsonRecord<CashItem> {
public:
    std::optional<QString> countedAmount;
    std::optional<QString> recordedAmount;
    std::optional<QString> diffAmount;
    std::optional<QString> ssName;

    static const RecordSchema<CashItem> &schema();
};

// A count of payments or refunds with what the system recorded for it.
class PaymentAmount : public JsonRecord<PaymentAmount> {
public:
    // "3 Payment", "1 Refund".
    std::optional<QString> paymentCount;
    std::optional<QString> recordedAmount;

    static const RecordSchema<PaymentAmount> &schema();
};

class PaymentItems : public JsonRecord<PaymentItems> {
public:
    std::optional<QString> ssName;
    std::optional<QList<PaymentAmount>> paymentAmounts;

    static const RecordSchema<PaymentItems> &schema();
};

// Finalised takings ("pos-takings-ticket").
class SalesHistoryPrintModel : public JsonRecord<SalesHistoryPrintModel> {
public:
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierTelephone;
    std::optional<QString> localEndTime;
    std::optional<QString> machineID;
    std::optional<QString> createByName;
    // Left out when never set; an empty list is written.
    std::optional<QList<CashItem>> cashItems;
    std::optional<QList<PaymentItems>> paymentItems;
    std::optional<QString> totalCountedAmount;
    std::optional<QString> totalRecordedAmount;
    std::optional<QString> diffAmount;
    std::optional<QString> numberOfSales;
    std::optional<QString> refundNumber;
    std::optional<QString> refundAmount;
    std::optional<QString> discountAmount;
    std::optional<QString> salesAmount;
    std::optional<QString> salesAverage;
    std::optional<QString> gst;

    static const RecordSchema<SalesHistoryPrintModel> &schema();
};

extern template class RecordSchema<CashCountItemModel>;
extern template class RecordSchema<CashDeclarationPrintModel>;
extern template class RecordSchema<CashFloatPrintModel>;
extern template class RecordSchema<CashItem>;
extern template class RecordSchema<PaymentAmount>;
extern template class RecordSchema<PaymentItems>;
extern template class RecordSchema<SalesHistoryPrintModel>;
