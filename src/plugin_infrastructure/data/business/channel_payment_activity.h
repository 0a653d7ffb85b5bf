#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One attempt to take or refund an amount through a payment terminal or
// gateway: a row of `eft_channel_payment_activity`.
class ChannelPaymentActivity : public StoredRecord<ChannelPaymentActivity> {
public:
    std::optional<QString> buzTrxID;
    std::optional<qint64> buzId;
    std::optional<QString> deptCode;
    std::optional<QString> orderNo;
    std::optional<QString> orderVersion;
    std::optional<QString> opName;
    std::optional<QString> machineID;
    std::optional<QString> sessionID;
    std::optional<JsonNumber> amount;
    std::optional<JsonNumber> realAmount;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> specialCharge;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> cashOut;
    std::optional<QString> channel;
    bool enableTip = false;
    std::optional<QString> channelTrxId;
    std::optional<QString> originalOrderNo;
    // A refund's original transaction (its channelTrxId).
    std::optional<QString> originalChannelTrxId;
    // JSON only: no column keeps it.
    std::optional<JsonNumber> originalChannelBalance;
    std::optional<QString> currency;
    // UTC, ISO 8601 with "Z".
    std::optional<QString> paymentTime;
    std::optional<QString> successTime;
    std::optional<qint64> linkToDevice;
    // 1 started, 2 succeeded, 3 failed.
    std::optional<qint64> status;
    std::optional<qint64> syncStatus;

    // Whether this stored activity may stand for a new payment with these
    // values: not failed, started at most 60 whole minutes ago on the process
    // clock (or without a start time), and the same order, version, amount,
    // cash out and channel.
    bool isSamePay(const std::optional<QString> &orderNo,
                   const std::optional<QString> &orderVersion,
                   const std::optional<JsonNumber> &amount,
                   const std::optional<JsonNumber> &cashOut,
                   const std::optional<QString> &channel) const;

    static const RecordSchema<ChannelPaymentActivity> &schema();
};

extern template class RecordSchema<ChannelPaymentActivity>;
