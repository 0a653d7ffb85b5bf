#include "settlement_redeem_rule.h"

template class RecordSchema<SettlementRedeemRule>;

const RecordSchema<SettlementRedeemRule> &SettlementRedeemRule::schema()
{
    using F = Fields<SettlementRedeemRule>;
    using S = SettlementRedeemRule;
    static const RecordSchema<SettlementRedeemRule> s{
        QStringLiteral("SettlementRedeemRule"),
        {
            F::text("ssCode", &S::ssCode),
            F::number("baseCurrency", &S::baseCurrency),
            F::number("redeemAmount", &S::redeemAmount),
            F::number("minUseCurrency", &S::minUseCurrency),
            F::number("maxUseCurrency", &S::maxUseCurrency),
            F::number("payAmountLimit", &S::payAmountLimit),
            F::flag("stopFlag", &S::stopFlag, FlagRead::trueOrOneElseFalse),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_settlementRedeemRuleSchema = SettlementRedeemRule::schema();
} // namespace
