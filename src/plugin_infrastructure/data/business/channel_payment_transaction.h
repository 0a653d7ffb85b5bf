#pragma once

#include "data/common/record_fields.h"

#include <optional>

// What a payment terminal or gateway answered to one purchase, refund or
// query: a row of `eft_channel_payment_transaction`.
class ChannelPaymentTransaction : public StoredRecord<ChannelPaymentTransaction> {
public:
    std::optional<QString> requestID;
    std::optional<qint64> buzId;
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    std::optional<qint64> eftEnvironment;
    std::optional<QString> channel;
    std::optional<qint64> eFTPOSType;
    // The activity's buzTrxID, sent to the terminal as the POS reference.
    std::optional<QString> transactionId;
    // 2 succeeded, 3 failed.
    std::optional<qint64> payStatus;
    std::optional<QString> result;
    std::optional<QString> resultText;
    std::optional<QString> channelTrxId;
    bool isRefund = false;
    std::optional<JsonNumber> baseAmount;
    std::optional<JsonNumber> transactionAmount;
    std::optional<JsonNumber> tipAmount;
    std::optional<JsonNumber> surcharge;
    std::optional<QString> customerReceipt;
    std::optional<QString> merchantReceipt;
    std::optional<QString> cardType;
    std::optional<QString> orderNo;
    std::optional<QString> sessionID;
    std::optional<qint64> syncStatus;

    static const RecordSchema<ChannelPaymentTransaction> &schema();
};

extern template class RecordSchema<ChannelPaymentTransaction>;
