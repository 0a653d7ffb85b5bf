#include "cash_declaration_info_dto.h"

template class RecordSchema<CashDeclarationInfoDTO>;

const RecordSchema<CashDeclarationInfoDTO> &CashDeclarationInfoDTO::schema()
{
    using F = Fields<CashDeclarationInfoDTO>;
    using R = CashDeclarationInfoDTO;
    static const RecordSchema<R> s{
        QStringLiteral("CashDeclarationInfoDTO"),
        {
            F::text("userCode", &R::userCode),
            F::text("startDateTime", &R::startDateTime),
            F::text("endDateTime", &R::endDateTime),
            F::number("totalAmount", &R::totalAmount),
            F::number("expectedAmount", &R::expectedAmount),
            F::number("openingAmount", &R::openingAmount),
            F::number("closingCashIn", &R::closingCashIn),
            F::text("reason", &R::reason),
            F::flag("closed", &R::closed, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::record("willIncrementValue", &R::willIncrementValue),
            F::integer("hundredDollar", &R::hundredDollar),
            F::integer("fiftyDollar", &R::fiftyDollar),
            F::integer("twentyDollar", &R::twentyDollar),
            F::integer("tenDollar", &R::tenDollar),
            F::integer("fiveDollar", &R::fiveDollar),
            F::integer("twoDollar", &R::twoDollar),
            F::integer("oneDollar", &R::oneDollar),
            F::integer("fiftyCent", &R::fiftyCent),
            F::integer("twentyCent", &R::twentyCent),
            F::integer("tenCent", &R::tenCent),
            F::integer("fiveCent", &R::fiveCent),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_cashDeclarationInfoSchema = CashDeclarationInfoDTO::schema();
} // namespace
