#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

namespace payment::supay {

// The gateway's answers. Every text member is required: one missing or of
// another kind makes the whole answer unreadable. "success" is true only as
// the text "true" (a JSON true reads false) and is written back as a text.

// The merchant's gateway id, stored under "supay_settings".
class Settings : public JsonRecord<Settings> {
public:
    static inline const QString storageKey = QStringLiteral("supay_settings");

    QString mchId;

    static const RecordSchema<Settings> &schema();
};

class QrPurchaseResponse : public JsonRecord<QrPurchaseResponse> {
public:
    bool success = false;
    QString errorCode;
    QString message;
    QString token;
    QString partnerTransId;
    QString remark;

    static const RecordSchema<QrPurchaseResponse> &schema();
};

class Order : public JsonRecord<Order> {
public:
    QString refundAmount;
    QString trxDesc;
    QString refundDes;
    QString detailHintDesc;
    QString refundDesIsEmph;
    QString realAmount;
    QString tradeFeeRate;
    QString tradeFee;
    QString totalTradeAmount;
    QString tradeCurrency;
    QString rate;
    QString businessId;
    QString customer;
    QString remark;
    // The gateway's id of the transaction.
    QString trxid;
    // The terminal's txnRef the payment was made under.
    QString thirdPartyTrxId;
    QString channelId;
    QString channelName;
    QString description;
    QString createtime;
    QString modifytime;
    QString statusEn;
    QString statusChn;
    QString trxCodeType;

    static const RecordSchema<Order> &schema();
};

class Refund : public JsonRecord<Refund> {
public:
    qint64 refundId = 0;
    qint64 refundTime = 0;
    QString currency;
    QString refundAmount;
    QString refundStatus;
    QString refundStatusEn;
    QString refundStatusChn;
    QString isEmphasize;

    static const RecordSchema<Refund> &schema();
};

class Transaction : public JsonRecord<Transaction> {
public:
    QString txStatusChn;
    QString txStatusEn;
    bool success = false;
    QString errorCode;
    QString message;
    QString token;
    Order order;
    bool hasRefunds = false;
    QList<Refund> refundList;

    // "paying" is paying, "success" and "refunded" are success, anything else failed.
    QString getTransStatus() const;

    static const RecordSchema<Transaction> &schema();
};

class TxnRefundResponse : public JsonRecord<TxnRefundResponse> {
public:
    bool success = false;
    QString errorCode;
    QString message;
    QString token;

    static const RecordSchema<TxnRefundResponse> &schema();
};

class QrRefundResponse : public JsonRecord<QrRefundResponse> {
public:
    bool success = false;
    QString errorCode;
    QString message;
    QString thirdPartyRefundId;
    QString status;

    // "REFUNDING" is paying, "REFUND" success, anything else failed.
    QString getTransStatus() const;

    static const RecordSchema<QrRefundResponse> &schema();
};

} // namespace payment::supay

extern template class RecordSchema<payment::supay::Settings>;
extern template class RecordSchema<payment::supay::QrPurchaseResponse>;
extern template class RecordSchema<payment::supay::Order>;
extern template class RecordSchema<payment::supay::Refund>;
extern template class RecordSchema<payment::supay::Transaction>;
extern template class RecordSchema<payment::supay::TxnRefundResponse>;
extern template class RecordSchema<payment::supay::QrRefundResponse>;
