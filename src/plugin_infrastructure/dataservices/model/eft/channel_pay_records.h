#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

class ChannelPaymentActivity;

// What a payment and a status query of a payment channel share. The
// derived records write these fields among their own, each in its order.
class ChannelBaseCommand : public ToJsonSerializable {
public:
    // The terminal type's name ("Adyen", "Tyro") or the link's ("supay"); a
    // query may join several with ",".
    std::optional<QString> channel;
    // Client id of the document paid.
    std::optional<QString> orderNo;
    // The attempt's reference for the terminal.
    std::optional<QString> posRefId;
    std::optional<QString> buzTrxID;
    std::optional<qint64> linkToDevice;
};

// One payment or refund to run through a terminal, a gateway or the cloud.
// A negative payAmount makes it a refund.
class ChannelPayCommand : public JsonRecord<ChannelPayCommand, ChannelBaseCommand> {
public:
    std::optional<QString> deptCode;
    // 0 for links that are no terminal.
    std::optional<qint64> eftPosType;
    std::optional<QString> sessionID;
    // Code of the document a refund returns.
    std::optional<QString> originalOrderNo;
    std::optional<QString> orderVersion;
    std::optional<QString> opName;
    std::optional<QString> machineID;
    // Pay amount plus surcharge plus tips.
    std::optional<JsonNumber> amount;
    // The tender's own amount.
    std::optional<JsonNumber> payAmount;
    std::optional<JsonNumber> cashOut;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> specialCharge;
    bool isNewRequest = false;
    // For a refund: the buzTrxID of the payment refunded.
    std::optional<QString> originalBuzTrxID;
    std::optional<QString> refundOrderNo;

    static const RecordSchema<ChannelPayCommand> &schema();
};

// The status query of the channel payments of one document.
class ChannelPayQuery : public JsonRecord<ChannelPayQuery, ChannelBaseCommand> {
public:
    std::optional<QString> orderVersion;
    std::optional<QString> machineID;
    std::optional<QString> deptCode;

    static const RecordSchema<ChannelPayQuery> &schema();
};

// The cloud's answer to a channel payment: the page the till shows.
class ChannelPayResp : public JsonRecord<ChannelPayResp> {
public:
    std::optional<QString> buzTrxID;
    std::optional<QString> orderNo;
    std::optional<QString> orderVersion;
    std::optional<QString> codeUrl;
    std::optional<QString> qrCode;
    std::optional<QString> redirectUrl;
    std::optional<bool> isNewRequest;

    static const RecordSchema<ChannelPayResp> &schema();
};

// The state of one channel payment.
class PaymentStatusDTO : public JsonRecord<PaymentStatusDTO> {
public:
    std::optional<qint64> linkToDevice;
    // 1 started, 2 succeeded, 3 failed.
    std::optional<qint64> status;
    std::optional<QString> channelTrxId;
    std::optional<QString> buzTrxID;
    std::optional<JsonNumber> amount;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> cashOut;
    std::optional<JsonNumber> specialCharge;

    static PaymentStatusDTO of(const ChannelPaymentActivity &activity);
    static const RecordSchema<PaymentStatusDTO> &schema();
};

// The answer to the start of a payment-terminal activity.
class PurchaseDto : public JsonRecord<PurchaseDto> {
public:
    std::optional<QString> orderNo;
    std::optional<QString> orderVersion;
    std::optional<QString> codeUrl;
    std::optional<QString> qrcode;
    std::optional<QString> redirectUrl;
    std::optional<QString> posRefId;
    // For a refund: the channel's id of the payment refunded and what may
    // still be refunded on it.
    std::optional<QString> originalChannelTrxId;
    std::optional<JsonNumber> originalChannelBalance;
    bool isNewRequest = true;
    // The activity's status when the start returned; 2 is already paid.
    std::optional<qint64> initStatus;

    // Not new, the activity's order, version and refund fields, its key as
    // posRefId and its status as initStatus.
    static PurchaseDto valueOf(const ChannelPaymentActivity &activity);
    static const RecordSchema<PurchaseDto> &schema();
};

// The payment terminal the cloud has paired with a till.
class MachinePair : public JsonRecord<MachinePair> {
public:
    std::optional<bool> integratedReceipt;
    std::optional<bool> integratedSurcharge;
    std::optional<qint64> eftEnvironment;
    std::optional<QString> pairStatusDesc;
    std::optional<qint64> isSelfDivice;
    std::optional<qint64> machineType;
    std::optional<qint64> eftposType;
    std::optional<QString> machineID;
    std::optional<QString> eftPosAddress;
    std::optional<qint64> eftPort;
    std::optional<bool> autoAddress;

    static const RecordSchema<MachinePair> &schema();
};

extern template class RecordSchema<ChannelPayCommand>;
extern template class RecordSchema<ChannelPayQuery>;
extern template class RecordSchema<ChannelPayResp>;
extern template class RecordSchema<PaymentStatusDTO>;
extern template class RecordSchema<PurchaseDto>;
extern template class RecordSchema<MachinePair>;
