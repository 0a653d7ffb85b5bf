#include "channel_payment_activity.h"

#include "common/clock.h"
#include "utils/time/time_text.h"

template class RecordSchema<ChannelPaymentActivity>;

bool ChannelPaymentActivity::isSamePay(const std::optional<QString> &orderNo_,
                                       const std::optional<QString> &orderVersion_,
                                       const std::optional<JsonNumber> &amount_,
                                       const std::optional<JsonNumber> &cashOut_,
                                       const std::optional<QString> &channel_) const
{
    if (status == 3)
        return false;
    if (paymentTime && !paymentTime->isEmpty()) {
        const std::optional<QDateTime> started =
            TimeText::tryParse(*paymentTime, TimeText::Zoneless::Utc);
        // An unreadable start time cannot prove the activity recent.
        if (!started)
            return false;
        const qint64 minutes = started->msecsTo(Clock::instance().nowUtc()) / 60000;
        if (minutes > 60)
            return false;
    }
    return orderNo == orderNo_ && orderVersion == orderVersion_ && amount == amount_ &&
           cashOut == cashOut_ && channel == channel_;
}

const RecordSchema<ChannelPaymentActivity> &ChannelPaymentActivity::schema()
{
    using R = ChannelPaymentActivity;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("ChannelPaymentActivity"),
        StoredTable(QStringLiteral("eft_channel_payment_activity"), 1.3)
            .columnsInOrder({"buzTrxID",     "buzId",        "deptCode",        "orderNo",
                             "orderVersion", "opName",       "machineID",       "sessionID",
                             "amount",       "realAmount",   "surcharge",       "specialCharge",
                             "tips",         "cashOut",      "channel",         "enableTip",
                             "currency",     "channelTrxId", "originalOrderNo", "paymentTime",
                             "successTime",  "linkToDevice", "status",          "syncStatus",
                             "originalChannelTrxId"}),
        {
            F::text("buzTrxID", &R::buzTrxID).column("nvarchar(50)").primaryKey(),
            // The column is a text one, so a stored id comes back as its decimal text.
            F::integerOrText("buzId", &R::buzId).column("nvarchar(50)"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("orderNo", &R::orderNo).column("nvarchar(50)"),
            F::text("orderVersion", &R::orderVersion).column("nvarchar(50)"),
            F::text("opName", &R::opName).column("nvarchar(50)"),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::text("sessionID", &R::sessionID).column("nvarchar(50)"),
            F::number("amount", &R::amount).column("DOUBLE"),
            F::number("realAmount", &R::realAmount).column("DOUBLE", 1.4),
            F::number("surcharge", &R::surcharge).column("DOUBLE"),
            F::number("specialCharge", &R::specialCharge).column("DOUBLE"),
            F::number("tips", &R::tips).column("DOUBLE"),
            F::number("cashOut", &R::cashOut).column("DOUBLE"),
            F::text("channel", &R::channel).column("nvarchar(50)"),
            F::flag("enableTip", &R::enableTip, FlagRead::trueOrOneElseFalse).column("TINYINT"),
            F::text("currency", &R::currency).column("nvarchar(50)"),
            F::text("channelTrxId", &R::channelTrxId).column("nvarchar(50)", 1.4),
            F::text("originalOrderNo", &R::originalOrderNo).column("nvarchar(50)", 1.4),
            // A refund's paid transaction: the refunds against it are netted
            // from what it still has to give back.
            F::text("originalChannelTrxId", &R::originalChannelTrxId).column("nvarchar(50)", 1.5),
            F::number("originalChannelBalance", &R::originalChannelBalance).notColumn(),
            F::text("paymentTime", &R::paymentTime).column("nvarchar(50)"),
            F::text("successTime", &R::successTime).column("nvarchar(50)", 1.4),
            F::integer("linkToDevice", &R::linkToDevice).column("INT"),
            F::integer("status", &R::status).column("INT"),
            F::integer("syncStatus", &R::syncStatus).column("TINYINT"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_channelActivitySchema = ChannelPaymentActivity::schema();
} // namespace
