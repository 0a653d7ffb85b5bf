#include "cash_declaration_opening_qc.h"

template class RecordSchema<CashDeclarationOpeningQC>;

const RecordSchema<CashDeclarationOpeningQC> &CashDeclarationOpeningQC::schema()
{
    using F = Fields<CashDeclarationOpeningQC>;
    using R = CashDeclarationOpeningQC;
    static const RecordSchema<R> s{QStringLiteral("CashDeclarationOpeningQC"),
                                   {
                                       F::text("deptCode", &R::deptCode),
                                       F::text("machineID", &R::machineID),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_cashDeclarationOpeningQCSchema = CashDeclarationOpeningQC::schema();
} // namespace
