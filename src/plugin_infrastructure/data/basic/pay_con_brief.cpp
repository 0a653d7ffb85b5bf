#include "pay_con_brief.h"

template class RecordSchema<PayConBrief>;

static_assert(TableRecord<PayConBrief>);

const RecordSchema<PayConBrief> &PayConBrief::schema()
{
    using F = Fields<PayConBrief>;
    using P = PayConBrief;
    const auto flag = [](const char *key, bool P::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse).column("BOOLEAN");
    };
    static const RecordSchema<PayConBrief> s{
        QStringLiteral("PayConBrief"),
        StoredTable(QStringLiteral("gy_paycon"), 1.2)
            .orderedBy(QStringLiteral("sortIndex,identityCode")),
        {
            F::text("payConCode", &P::payConCode).column("nvarchar(50)").primaryKey(),
            F::text("payConName", &P::payConName).column("nvarchar(50)"),
            F::text("identityCode", &P::identityCode).column("nvarchar(50)"),
            // A department filter also matches the conditions of every department.
            F::text("deptCode", &P::deptCode)
                .column("nvarchar(50)")
                .query(QueryTypes::exactOrEmpty),
            flag("toEndOfMonth", &P::toEndOfMonth),
            flag("isDefault", &P::isDefault),
            flag("shippingLater", &P::shippingLater),
            F::integer("paymentNoteType", &P::paymentNoteType).column("INT"),
            F::integer("increaseMonths", &P::increaseMonths).column("INT"),
            F::integer("increaseDays", &P::increaseDays).column("INT"),
            F::text("sortIndex", &P::sortIndex).column("nvarchar(50)"),
            F::number("minPayPercent", &P::minPayPercent).column("DOUBLE"),
            F::text("updateAt", &P::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_payConBriefSchema = PayConBrief::schema();
} // namespace
