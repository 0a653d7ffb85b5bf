#include "channel_refund_records.h"

#include "utils/number_extensions.h"

template class RecordSchema<ChannelToRefundDTO>;
template class RecordSchema<ChannelToRefundQuery>;
template class RecordSchema<ChannelTransactionQuery>;

double ChannelToRefundDTO::getCanRefundAmount()
{
    if (!amount)
        amount = JsonNumber(0);
    if (!realAmount)
        realAmount = JsonNumber(0);
    const double paid = amount->toDouble();
    const double real = realAmount->toDouble();
    if (!NumberCompare::greaterThan(paid, 0) && !NumberCompare::greaterThan(real, 0))
        return 0;
    return NumberCompare::greaterThanOrEqualTo(paid, real) ? paid : real;
}

const RecordSchema<ChannelToRefundDTO> &ChannelToRefundDTO::schema()
{
    using F = Fields<ChannelToRefundDTO>;
    using R = ChannelToRefundDTO;
    static const RecordSchema<R> s{QStringLiteral("ChannelToRefundDTO"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("originalOrderNo", &R::originalOrderNo),
                                       F::text("channelTrxId", &R::channelTrxId),
                                       F::text("resultText", &R::resultText),
                                       F::number("amount", &R::amount).absentAs(Json(0)),
                                       F::number("surcharge", &R::surcharge),
                                       F::number("tips", &R::tips),
                                       F::number("realAmount", &R::realAmount).absentAs(Json(0)),
                                       F::text("channel", &R::channel),
                                       F::text("currency", &R::currency),
                                   }};
    return s;
}

const RecordSchema<ChannelToRefundQuery> &ChannelToRefundQuery::schema()
{
    using F = Fields<ChannelToRefundQuery>;
    using R = ChannelToRefundQuery;
    static const RecordSchema<R> s{QStringLiteral("ChannelToRefundQuery"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("channel", &R::channel),
                                       F::text("orderNo", &R::orderNo),
                                       F::text("originalBuzTrxID", &R::originalBuzTrxID),
                                   }};
    return s;
}

const RecordSchema<ChannelTransactionQuery> &ChannelTransactionQuery::schema()
{
    using F = Fields<ChannelTransactionQuery>;
    using R = ChannelTransactionQuery;
    static const RecordSchema<R> s{QStringLiteral("ChannelTransactionQuery"),
                                   {
                                       F::text("orderCode", &R::orderCode),
                                       F::text("sessionID", &R::sessionID),
                                       F::text("machineID", &R::machineID),
                                       F::text("billDate", &R::billDate),
                                       F::text("orderNo", &R::orderNo),
                                       F::text("buzTrxID", &R::buzTrxID),
                                   }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_channelToRefundSchema = ChannelToRefundDTO::schema();
[[maybe_unused]] const auto &s_channelToRefundQuerySchema = ChannelToRefundQuery::schema();
[[maybe_unused]] const auto &s_channelTransactionQuerySchema = ChannelTransactionQuery::schema();
} // namespace
