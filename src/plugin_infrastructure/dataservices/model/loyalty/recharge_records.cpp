#include "recharge_records.h"

#include "utils/decimal.h"

template class RecordSchema<RechargeStrategyDTO>;
template class RecordSchema<RechargeStrategyListRecord>;
template class RecordSchema<FundActivityReq>;
template class RecordSchema<RechargeResp>;

const RecordSchema<RechargeStrategyDTO> &RechargeStrategyDTO::schema()
{
    using F = Fields<RechargeStrategyDTO>;
    using R = RechargeStrategyDTO;
    // Cents on the wire, currency units in the record and in what it writes.
    const auto fromCents = [](const char *key, double R::*member) {
        return F::number(QString::fromLatin1(key), member)
            .readWith([member](R &record, const Json &value) {
                record.*member = RecordFields::readNumber(value) / 100;
            })
            .absentAs(Json(0));
    };
    static const RecordSchema<R> s{
        QStringLiteral("RechargeStrategyDTO"),
        {
            F::text("strategyId", &R::strategyId),
            F::text("merchantId", &R::merchantId),
            fromCents("rechargeAmount", &R::rechargeAmount),
            fromCents("giftAmount", &R::giftAmount),
            F::triState("stopFlag", &R::stopFlag, FlagRead::booleanOnly, FlagWrite::trueFalse),
        }};
    return s;
}

const RecordSchema<RechargeStrategyListRecord> &RechargeStrategyListRecord::schema()
{
    using F = Fields<RechargeStrategyListRecord>;
    using R = RechargeStrategyListRecord;
    static const RecordSchema<R> s{QStringLiteral("RechargeStrategyListRecord"),
                                   {
                                       F::recordList("recordList", &R::recordList).whenPresent(),
                                   }};
    return s;
}

const RecordSchema<FundActivityReq> &FundActivityReq::schema()
{
    using F = Fields<FundActivityReq>;
    using R = FundActivityReq;
    static const RecordSchema<R> s{
        QStringLiteral("FundActivityReq"),
        {
            F::text("merchantId", &R::merchantId),
            F::text("branchId", &R::branchId),
            F::text("customerId", &R::customerId),
            F::text("memberCode", &R::memberCode),
            F::text("relateBusinessId", &R::relateBusinessId),
            F::custom(
                "activityType", [](R &, const Json &value) { RecordFields::readInteger(value); },
                [](const R &) { return Json(5); }, [](R &) {}),
            F::custom(
                "amount",
                [](R &r, const Json &value) {
                    r.amount = double(RecordFields::readInteger(value)) / 100;
                },
                // A top-up rounds to the nearest cent, unlike a card payment.
                [](const R &r) {
                    return r.amount ? Json(Decimal::fromDouble(*r.amount).toMinorUnits())
                                    : Json(nullptr);
                },
                [](R &r) { r.amount.reset(); }),
            // Spelled so by the backend, unlike "operatedBy" elsewhere.
            F::text("operateBy", &R::operateBy),
            F::integer("activityTime", &R::activityTime),
        }};
    return s;
}

const RecordSchema<RechargeResp> &RechargeResp::schema()
{
    using F = Fields<RechargeResp>;
    using R = RechargeResp;
    static const RecordSchema<R> s{QStringLiteral("RechargeResp"),
                                   {
                                       F::text("customerId", &R::customerId),
                                       F::integer("cardBalance", &R::cardBalance),
                                       F::integer("giftBalance", &R::giftBalance),
                                   }};
    return s;
}
