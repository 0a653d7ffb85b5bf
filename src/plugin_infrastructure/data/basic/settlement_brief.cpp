#include "settlement_brief.h"

#include <initializer_list>

template class RecordSchema<SettlementBrief>;

static_assert(TableRecord<SettlementBrief>);

namespace {

// An empty kind or link code is not 0.
bool chargeEnabled(const SettlementBrief &method, const std::optional<double> &rate,
                   std::initializer_list<qint64> links)
{
    if (!rate || *rate <= 0)
        return false;
    if (!method.linkToDevice)
        return false;
    for (const qint64 link : links) {
        if (*method.linkToDevice == link)
            return true;
    }
    return method.kind == SettlementKind::ordinary && *method.linkToDevice == SettlementLink::none;
}

} // namespace

bool SettlementBrief::surchargeEnable() const
{
    return chargeEnabled(*this, surchargeRate,
                         {SettlementLink::eftpos, SettlementLink::weChatPay, SettlementLink::alipay,
                          SettlementLink::eftposSecond});
}

bool SettlementBrief::specialChargeEnable() const
{
    // The QR-code gateway may carry a special charge but no surcharge.
    return chargeEnabled(*this, specialChargeRate,
                         {SettlementLink::eftpos, SettlementLink::weChatPay, SettlementLink::alipay,
                          SettlementLink::supay, SettlementLink::eftposSecond});
}

const RecordSchema<SettlementBrief> &SettlementBrief::schema()
{
    using F = Fields<SettlementBrief>;
    using S = SettlementBrief;
    const auto flag = [](const char *key, bool S::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse).column("BOOLEAN");
    };
    static const RecordSchema<SettlementBrief> s{
        QStringLiteral("SettlementBrief"),
        StoredTable(QStringLiteral("gy_settlement"), 1.1)
            .columnsInOrder({"ssCode", "ssName", "kind", "linkToDevice", "identityCode",
                             "showOnSelectPanel", "eftposPayment", "defaultMethod", "surchargeRate",
                             "stopFlag", "redeemRuleJson", "updateAt", "openDrawer",
                             "specialChargeRate"}),
        {
            F::text("ssCode", &S::ssCode).column("nvarchar(50)").primaryKey(),
            F::text("ssName", &S::ssName).column("nvarchar(50)"),
            flag("stopFlag", &S::stopFlag),
            flag("showOnSelectPanel", &S::showOnSelectPanel),
            F::number("surchargeRate", &S::surchargeRate).column("DOUBLE"),
            flag("eftposPayment", &S::eftposPayment),
            F::integer("kind", &S::kind).column("INT"),
            F::integer("linkToDevice", &S::linkToDevice).column("INT"),
            flag("defaultMethod", &S::defaultMethod),
            F::text("identityCode", &S::identityCode).column("nvarchar(50)"),
            F::text("updateAt", &S::updateAt).column("nvarchar(50)"),
            F::flag("openDrawer", &S::openDrawer, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN", 1.2),
            // The cloud's object; read before the stored text so that it wins.
            F::record("redeemRule", &S::redeemRule)
                .notColumn()
                .writeWith([](const S &) { return Json(nullptr); })
                .whenPresent(),
            F::custom(
                "redeemRuleJson",
                [](S &method, const Json &value) {
                    if (method.redeemRule)
                        return;
                    const Json rule = RecordFields::readJsonText(RecordFields::readText(value));
                    if (!rule.is_object())
                        throw RecordFields::KindMismatch{
                            QStringLiteral("JSON of an object as text"),
                            QStringLiteral("a text of other JSON")};
                    method.redeemRule = SettlementRedeemRule::fromJson(rule);
                },
                [](const S &method) {
                    return method.redeemRule ? Json(PosJson::dump(method.redeemRule->toJson()))
                                             : Json(nullptr);
                },
                // The rule belongs to "redeemRule", which has cleared it already.
                [](S &) {})
                .column("TEXT", 1.3),
            F::number("specialChargeRate", &S::specialChargeRate).column("DOUBLE", 1.3),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_settlementBriefSchema = SettlementBrief::schema();
} // namespace
