#pragma once

#include "data/business/ar_pay_activity_brief.h"
#include "data/common/record_fields.h"
#include "data/model/print/print_document_header.h"

#include <QList>

#include <optional>

// One serial or batch number of a receipt line.
class StockSerialSubPrintModel : public JsonRecord<StockSerialSubPrintModel> {
public:
    std::optional<QString> serialNumber;
    std::optional<QString> serialNumberQuantity;

    static const RecordSchema<StockSerialSubPrintModel> &schema();
};

// One line of a receipt or invoice; every value a finished text.
class SalesOrderItemPrintModel : public JsonRecord<SalesOrderItemPrintModel>, public PrintLineTexts {
public:
    std::optional<QString> imagePathUrl;
    std::optional<QString> netSize;
    std::optional<QString> packageSize;
    std::optional<QList<StockSerialSubPrintModel>> serialItems;
    bool weightChanged = false;

    // The description, "#" first for a hand-entered weight, then the
    // sub-model; "--" when nothing is left.
    QString desc() const;
    // "2 x $5.00/EA", after "(RRP $6.00) " when the line was not sold at its
    // normal amount.
    QString pricePrint() const;

    static const RecordSchema<SalesOrderItemPrintModel> &schema();
};

// The data document of receipts, invoices and gift tickets.
class SalesOrderPrintModel : public JsonRecord<SalesOrderPrintModel>, public PrintDocumentHeader {
public:
    std::optional<QList<SalesOrderItemPrintModel>> items;
    // The payments' own forms with the builder's "amount" and signed "payAmount".
    std::optional<Json> payActivityList;
    // The payments that went through a payment terminal; not written.
    QList<ArPayActivityBrief> eftposPayActivities;

    bool existWeight() const;

    static const RecordSchema<SalesOrderPrintModel> &schema();
};

extern template class RecordSchema<StockSerialSubPrintModel>;
extern template class RecordSchema<SalesOrderItemPrintModel>;
extern template class RecordSchema<SalesOrderPrintModel>;
