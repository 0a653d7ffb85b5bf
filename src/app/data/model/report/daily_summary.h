#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// The query of a department's daily summary, optionally of one machine and
// one operator. Dates as "yyyy-MM-dd HH:mm:ss".
class DailySummaryQc : public JsonRecord<DailySummaryQc> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    std::optional<QString> operatorCode;
    std::optional<QString> startReportDate;
    std::optional<QString> endReportDate;

    static const RecordSchema<DailySummaryQc> &schema();
};

// Sales of one product category.
class MaterialSorts : public JsonRecord<MaterialSorts> {
public:
    std::optional<QString> materialSortCode;
    std::optional<QString> materialSortName;
    std::optional<QString> fullMaterialSortName;
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> amount;

    static const RecordSchema<MaterialSorts> &schema();
};

// Sales by one payment method; writes "displayName" for the report.
class Payments : public JsonRecord<Payments> {
public:
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    std::optional<JsonNumber> payAmount;
    std::optional<qint64> orderCount;

    // The name, else the code, else "".
    QString displayName() const;

    static const RecordSchema<Payments> &schema();
};

// The cloud's daily summary. Lists are absent when the reply has no key.
class DailySummaryDTO : public JsonRecord<DailySummaryDTO> {
public:
    std::optional<JsonNumber> totalSales;
    std::optional<JsonNumber> layBySales;
    std::optional<JsonNumber> salesRefund;
    std::optional<JsonNumber> gstCollected;
    std::optional<JsonNumber> excludeGSTTotalSales;
    std::optional<JsonNumber> redeemPoints;
    std::optional<JsonNumber> itemDiscount;
    // The wire spells it so.
    std::optional<JsonNumber> dollorDiscount;
    std::optional<JsonNumber> voucherDiscount;
    std::optional<JsonNumber> totalNetSales;
    std::optional<JsonNumber> salesSubtotal;
    std::optional<JsonNumber> totalTransactions;
    std::optional<JsonNumber> averageSales;
    std::optional<JsonNumber> totalReceived;
    std::optional<JsonNumber> salesBalance;
    std::optional<JsonNumber> settledSales;
    // The wire spells it so.
    std::optional<JsonNumber> labySettledAmount;
    std::optional<JsonNumber> roundingPayment;
    std::optional<JsonNumber> giftCardPayment;
    std::optional<JsonNumber> remissionPayment;
    std::optional<JsonNumber> eftPOSPayment;
    std::optional<JsonNumber> cashPayment;
    std::optional<JsonNumber> voidItemQty;
    std::optional<JsonNumber> voidItemFAmount;
    std::optional<JsonNumber> creditNotesPayment;
    std::optional<JsonNumber> depositPayment;
    std::optional<JsonNumber> acctPayment;
    std::optional<JsonNumber> toPayablePayment;
    std::optional<JsonNumber> otherPayment;
    std::optional<JsonNumber> cashFloatIn;
    std::optional<JsonNumber> cashFloatOut;
    std::optional<JsonNumber> cashReceived;
    std::optional<JsonNumber> cashInDrawer;
    std::optional<QList<MaterialSorts>> materialSorts;
    std::optional<QList<MaterialSorts>> rootMaterialSorts;
    std::optional<QList<Payments>> payments;
    std::optional<JsonNumber> periodOrderCnt;
    std::optional<JsonNumber> periodTotalSales;
    std::optional<JsonNumber> periodAverageSales;
    std::optional<JsonNumber> periodOrderCntPercent;
    std::optional<JsonNumber> periodTotalSalesPercent;
    std::optional<JsonNumber> periodAverageSalesPercent;
    std::optional<JsonNumber> memberDeposit;
    std::optional<JsonNumber> giftCardSales;

    static const RecordSchema<DailySummaryDTO> &schema();
};

// The printed daily report: the summary without its subtotal and top-level
// categories, with the shop's block and the display texts.
class DailyReportPrintModel : public JsonRecord<DailyReportPrintModel, DailySummaryDTO> {
public:
    std::optional<QString> pageTitle;
    std::optional<QString> supplierAbn;
    std::optional<QString> supplierName;
    std::optional<QString> supplierAddress;
    std::optional<QString> supplierTelephone;
    std::optional<QString> supplierCellTel;
    std::optional<QString> supplierContactName;
    std::optional<QString> supplierFax;
    std::optional<QString> supplierEmail;
    std::optional<QString> supplierAccountName;
    std::optional<QString> supplierBSB;
    std::optional<QString> supplierAccount;
    std::optional<JsonNumber> totalPaidAmount;
    std::optional<QString> displayStartReportDate;
    std::optional<QString> displayEndReportDate;
    std::optional<QString> displayMachineID;
    std::optional<QString> displayPrintTime;

    static const RecordSchema<DailyReportPrintModel> &schema();
};

extern template class RecordSchema<DailySummaryQc>;
extern template class RecordSchema<MaterialSorts>;
extern template class RecordSchema<Payments>;
extern template class RecordSchema<DailySummaryDTO>;
extern template class RecordSchema<DailyReportPrintModel>;
