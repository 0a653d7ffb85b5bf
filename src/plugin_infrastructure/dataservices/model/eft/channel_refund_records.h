#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

// One paid channel transaction that a refund may go back to: the paid
// activities of one channel transaction summed up.
class ChannelToRefundDTO : public JsonRecord<ChannelToRefundDTO> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> originalOrderNo;
    std::optional<QString> channelTrxId;
    std::optional<QString> currency;
    std::optional<QString> channel;
    // The terminal's own reference, which some terminals refund against.
    std::optional<QString> resultText;
    std::optional<JsonNumber> amount;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> realAmount;

    // The larger of amount and realAmount, 0 when neither is above 0. Sets a
    // missing one to 0.
    double getCanRefundAmount();

    static const RecordSchema<ChannelToRefundDTO> &schema();
};

// The cloud's query for the refundable transactions of a payment.
class ChannelToRefundQuery : public JsonRecord<ChannelToRefundQuery> {
public:
    std::optional<QString> deptCode;
    // The buzTrxID of the payment refunded.
    std::optional<QString> orderNo;
    std::optional<QString> channel;
    std::optional<QString> originalBuzTrxID;

    static const RecordSchema<ChannelToRefundQuery> &schema();
};

// The transactions of one payment, by its buzTrxID and till.
class ChannelTransactionQuery : public JsonRecord<ChannelTransactionQuery> {
public:
    std::optional<QString> orderCode;
    std::optional<QString> sessionID;
    std::optional<QString> machineID;
    std::optional<QString> billDate;
    std::optional<QString> orderNo;
    std::optional<QString> buzTrxID;

    static const RecordSchema<ChannelTransactionQuery> &schema();
};

extern template class RecordSchema<ChannelToRefundDTO>;
extern template class RecordSchema<ChannelToRefundQuery>;
extern template class RecordSchema<ChannelTransactionQuery>;
