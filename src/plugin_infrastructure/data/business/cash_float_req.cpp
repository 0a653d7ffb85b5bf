#include "cash_float_req.h"

template class RecordSchema<CashFloatReq>;

const RecordSchema<CashFloatReq> &CashFloatReq::schema()
{
    using R = CashFloatReq;
    using F = Fields<R>;
    static const RecordSchema<R> s{
        QStringLiteral("CashFloatReq"),
        StoredTable(QStringLiteral("gy_cashfloat"), 1),
        {
            F::text("requestID", &R::requestID).column("nvarchar(50)").primaryKey(),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::text("opDate", &R::opDate).column("nvarchar(50)"),
            F::number("cashIn", &R::cashIn).column("DOUBLE"),
            F::number("cashOut", &R::cashOut).column("DOUBLE"),
            F::text("opUser", &R::opUser).column("nvarchar(50)"),
            F::text("remark", &R::remark).column("nvarchar(50)"),
            F::integer("syncStatus", &R::syncStatus).column("TINYINT"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_cashFloatSchema = CashFloatReq::schema();
} // namespace
