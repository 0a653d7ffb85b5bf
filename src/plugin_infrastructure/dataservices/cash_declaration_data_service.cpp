/*
 * Reads one stored cash declaration of a department and machine. The sort and the limit of one row
 * are part of the condition text, so the base provider's single-row query gets the declaration
 * that ended last.
 */
#include "cash_declaration_data_service.h"

QCoro::Task<ApiResponse<CashDeclarationReq>>
CashDeclarationDataService::queryLatestCashDeclaration(CashDeclarationOpeningQC query,
                                                       std::optional<bool> isOpening)
{
    QString where = QStringLiteral("deptCode = ? AND machineID = ?");
    // An absent code is bound as NULL, which no row equals.
    const auto bound = [](const std::optional<QString> &text) {
        return text ? Json(*text) : Json(nullptr);
    };
    SqlArgs args{bound(query.deptCode), bound(query.machineID)};
    // An unset isOpening adds neither condition nor argument, so openings and closings compete.
    if (isOpening) {
        where += QStringLiteral(" AND isOpening = ?");
        args.append(Json(*isOpening ? 1 : 0));
    }
    where += QStringLiteral(" order by endDateTime desc limit 1");
    auto read = queryOneAsync(std::move(where), std::nullopt, std::move(args));
    co_return co_await read;
}
