#include "cash_declaration_req.h"

template class RecordSchema<CashDeclarationReq>;

const RecordSchema<CashDeclarationReq> &CashDeclarationReq::schema()
{
    using R = CashDeclarationReq;
    using F = Fields<R>;
    const auto count = [](const char *key, std::optional<qint64> R::*member) {
        return F::integer(key, member).column("INT", 1.1);
    };
    static const RecordSchema<R> s{
        QStringLiteral("CashDeclarationReq"),
        StoredTable(QStringLiteral("gy_cashdeclaration"), 1)
            .columnsInOrder(
                {"requestID",     "deptCode",   "userCode",      "machineID",   "startDateTime",
                 "endDateTime",   "isOpening",  "hundredDollar", "fiftyDollar", "twentyDollar",
                 "tenDollar",     "fiveDollar", "twoDollar",     "oneDollar",   "fiftyCent",
                 "twentyCent",    "tenCent",    "fiveCent",      "totalAmount", "opening",
                 "closingCashIn", "opUser",     "lastEditor",    "reason",      "syncStatus"}),
        {
            F::text("requestID", &R::requestID).column("nvarchar(50)").primaryKey(),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("userCode", &R::userCode).column("nvarchar(50)"),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::text("startDateTime", &R::startDateTime).column("nvarchar(50)"),
            F::text("endDateTime", &R::endDateTime).column("nvarchar(50)"),
            // Written true or false; the TINYINT column keeps 1 or 0.
            F::flag("isOpening", &R::isOpening, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse)
                .column("TINYINT"),
            count("hundredDollar", &R::hundredDollar),
            count("fiftyDollar", &R::fiftyDollar),
            count("twentyDollar", &R::twentyDollar),
            count("tenDollar", &R::tenDollar),
            count("fiveDollar", &R::fiveDollar),
            count("twoDollar", &R::twoDollar),
            count("oneDollar", &R::oneDollar),
            count("fiftyCent", &R::fiftyCent),
            count("twentyCent", &R::twentyCent),
            count("tenCent", &R::tenCent),
            count("fiveCent", &R::fiveCent),
            F::number("totalAmount", &R::totalAmount).column("DOUBLE"),
            F::number("opening", &R::opening).column("DOUBLE"),
            F::text("reason", &R::reason).column("nvarchar(50)", 1.1),
            F::text("lastEditor", &R::lastEditor).column("nvarchar(50)"),
            F::integer("syncStatus", &R::syncStatus).column("TINYINT"),
            F::number("closingCashIn", &R::closingCashIn).column("DOUBLE", 1.1),
            // No field holds it: rows written through the record leave it NULL.
            F::columnOnly("opUser").column("nvarchar(50)"),
        }};
    return s;
}

namespace {
[[maybe_unused]] const auto &s_cashDeclarationSchema = CashDeclarationReq::schema();
} // namespace
