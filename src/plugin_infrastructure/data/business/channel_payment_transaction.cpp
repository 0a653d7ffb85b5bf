#include "channel_payment_transaction.h"

template class RecordSchema<ChannelPaymentTransaction>;

const RecordSchema<ChannelPaymentTransaction> &ChannelPaymentTransaction::schema()
{
    using R = ChannelPaymentTransaction;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("ChannelPaymentTransaction"),
        StoredTable(QStringLiteral("eft_channel_payment_transaction"), 1.3)
            .columnsInOrder({"requestID",
                             "buzId",
                             "eFTPOSType",
                             "payStatus",
                             "isRefund",
                             "result",
                             "resultText",
                             "cardType",
                             "transactionId",
                             "channelTrxId",
                             "transactionReference",
                             "machineID",
                             "deptCode",
                             "channel",
                             "baseAmount",
                             "transactionAmount",
                             "tipAmount",
                             "surcharge",
                             "eftEnvironment",
                             "customerReceipt",
                             "merchantReceipt",
                             "orderNo",
                             "sessionID",
                             "syncStatus"}),
        {
            F::text("requestID", &R::requestID).column("nvarchar(50)").primaryKey(),
            // The column is a text one, so a stored id comes back as its decimal text.
            F::integerOrText("buzId", &R::buzId).column("nvarchar(50)"),
            F::integer("eFTPOSType", &R::eFTPOSType).column("INT"),
            F::integer("payStatus", &R::payStatus).column("INT"),
            // Only the number 1 marks a refund; true does not.
            F::flag("isRefund", &R::isRefund, FlagRead::oneOnly).column("TINYINT"),
            F::text("result", &R::result).column("nvarchar(50)"),
            F::text("resultText", &R::resultText).column("nvarchar(50)"),
            F::text("cardType", &R::cardType).column("nvarchar(50)"),
            F::text("transactionId", &R::transactionId).column("nvarchar(50)"),
            F::text("channelTrxId", &R::channelTrxId).column("nvarchar(50)"),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::number("baseAmount", &R::baseAmount).column("DOUBLE"),
            F::number("transactionAmount", &R::transactionAmount).column("DOUBLE"),
            F::number("tipAmount", &R::tipAmount).column("DOUBLE"),
            F::number("surcharge", &R::surcharge).column("DOUBLE"),
            F::integer("eftEnvironment", &R::eftEnvironment).column("INT"),
            F::text("channel", &R::channel).column("nvarchar(50)"),
            F::text("customerReceipt", &R::customerReceipt).column("Text"),
            F::text("merchantReceipt", &R::merchantReceipt).column("Text"),
            F::text("orderNo", &R::orderNo).column("nvarchar(50)"),
            F::text("sessionID", &R::sessionID).column("nvarchar(50)"),
            F::integer("syncStatus", &R::syncStatus).column("TINYINT"),
            // No field holds it: rows written through the record leave it NULL.
            F::columnOnly("transactionReference").column("nvarchar(50)"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_channelTransactionSchema = ChannelPaymentTransaction::schema();
} // namespace
