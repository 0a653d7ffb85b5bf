#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the cash machine answers, read strictly: every key named here must be
// there with its type (the four lists of a payment status may be absent),
// and other keys are passed over. Money is in currency units.
namespace payment::consillion {

class CurrencyAmount : public JsonRecord<CurrencyAmount> {
public:
    QString currency;
    double amount = 0;
    static const RecordSchema<CurrencyAmount> &schema();
};

class Denomination : public JsonRecord<Denomination> {
public:
    QString currency;
    double value = 0;
    // "banknote" or "coin".
    QString cashType;
    static const RecordSchema<Denomination> &schema();
};

class CashDetail : public JsonRecord<CashDetail> {
public:
    Denomination denomination;
    qint64 quantity = 0;
    static const RecordSchema<CashDetail> &schema();
};

struct PaymentAmounts {
    double deposited = 0;
    double dispensed = 0;
    double missing = 0;
};

class PaymentOperationStatus : public JsonRecord<PaymentOperationStatus> {
public:
    QString paymentStatus;
    QList<CashDetail> depositCounting;
    QList<CurrencyAmount> depositTotal;
    QList<CashDetail> dispenseCounting;
    QList<CurrencyAmount> dispenseTotal;
    CurrencyAmount missingAmount;
    QString status;
    QString errorDescription;

    // Sums over every currency alike.
    PaymentAmounts getAmounts() const;
    // The phase, the money line and the state (or the fault's cause).
    QStringList getDisplay() const;

    static const RecordSchema<PaymentOperationStatus> &schema();
};

class WithdrawOperationStatus : public JsonRecord<WithdrawOperationStatus> {
public:
    QString dispenseStatus;
    QList<CashDetail> dispenseCounting;
    QString status;
    QString errorDescription;

    QStringList getDisplay() const;

    static const RecordSchema<WithdrawOperationStatus> &schema();
};

class StockStatus : public JsonRecord<StockStatus> {
public:
    qint64 id = 0;
    QString status;
    // "cassette" is shown apart.
    QString stockType;
    QString cashMediaType;
    static const RecordSchema<StockStatus> &schema();
};

// What the banknote and the coin module both report, in this order.
struct CashModuleState : ToJsonSerializable {
    QString errorArea;
    QString deviceErrorCode;
    bool coverOpened = false;
    bool acceptorOpened = false;
    bool cleaningNecessary = false;
    QString inTrayStatus;
    QString outTrayStatus;
    // A GlobalStatus code.
    QString status;
};

class BanknotesModuleStatus : public JsonRecord<BanknotesModuleStatus, CashModuleState> {
public:
    static const RecordSchema<BanknotesModuleStatus> &schema();
};

class CoinsModuleStatus : public JsonRecord<CoinsModuleStatus, CashModuleState> {
public:
    bool hoppersDoorOpened = false;
    static const RecordSchema<CoinsModuleStatus> &schema();
};

class DeviceStatus : public JsonRecord<DeviceStatus> {
public:
    QString globalStatus;
    qint64 errorCode = 0;
    bool blockingError = false;
    bool inspectionRequired = false;
    BanknotesModuleStatus banknotesModuleStatus;
    CoinsModuleStatus coinsModuleStatus;
    QList<StockStatus> stocksStatus;
    static const RecordSchema<DeviceStatus> &schema();
};

class DeviceStatusResponse : public JsonRecord<DeviceStatusResponse> {
public:
    DeviceStatus deviceStatus;
    // Kept as it arrives.
    std::optional<Json> operationsAvailability;
    QString resolutionGifURL;
    static const RecordSchema<DeviceStatusResponse> &schema();
};

class DeviceContent : public JsonRecord<DeviceContent> {
public:
    QList<CashDetail> content;
    // The StockStatus "id" of the stock.
    qint64 stockIndex = 0;
    static const RecordSchema<DeviceContent> &schema();
};

class DeviceContentResponse : public JsonRecord<DeviceContentResponse> {
public:
    QList<DeviceContent> deviceContent;
    bool isPartial = false;
    static const RecordSchema<DeviceContentResponse> &schema();
};

class ContentAlert : public JsonRecord<ContentAlert> {
public:
    qint64 machineId = 0;
    Denomination denomination;
    // Below 1: near empty; 1 or more: near full.
    qint64 quantity = 0;
    static const RecordSchema<ContentAlert> &schema();
};

// Money with exactly two decimals: 7.5 -> "7.50".
QString twoDecimals(double value);
// A face value or amount as a plain number: 20 -> "20", 0.5 -> "0.5".
QString plainNumber(double value);

} // namespace payment::consillion

extern template class RecordSchema<payment::consillion::CurrencyAmount>;
extern template class RecordSchema<payment::consillion::Denomination>;
extern template class RecordSchema<payment::consillion::CashDetail>;
extern template class RecordSchema<payment::consillion::PaymentOperationStatus>;
extern template class RecordSchema<payment::consillion::WithdrawOperationStatus>;
extern template class RecordSchema<payment::consillion::StockStatus>;
extern template class RecordSchema<payment::consillion::BanknotesModuleStatus>;
extern template class RecordSchema<payment::consillion::CoinsModuleStatus>;
extern template class RecordSchema<payment::consillion::DeviceStatus>;
extern template class RecordSchema<payment::consillion::DeviceStatusResponse>;
extern template class RecordSchema<payment::consillion::DeviceContent>;
extern template class RecordSchema<payment::consillion::DeviceContentResponse>;
extern template class RecordSchema<payment::consillion::ContentAlert>;
