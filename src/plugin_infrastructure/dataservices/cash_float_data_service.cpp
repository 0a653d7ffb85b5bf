/*
 * Lists stored cash floats by turning the filled-in query fields into one parameterised condition
 * for the base provider's list query.
 */
#include "cash_float_data_service.h"

#include "utils/string_util.h"
#include "utils/time/time_text.h"

#include <QStringList>

QCoro::Task<ApiResponse<QList<CashFloatReq>>>
CashFloatDataService::queryCashFlow(CashFloatQuery query)
{
    using Answer = ApiResponse<QList<CashFloatReq>>;
    // Keeps the text valid when no field is given, as the order then follows 1 = 1.
    QStringList conditions{QStringLiteral("1 = 1")};
    SqlArgs args;
    try {
        const auto add = [&](const char *condition, const std::optional<QString> &value,
                             bool isTime) {
            if (!StringUtil::isNotEmptyString(value))
                return;
            // Condition and argument are added together or not at all, so placeholders and
            // arguments stay in step.
            conditions.append(QLatin1String(condition));
            args.append(Json(isTime ? TimeText::asLocalText(*value) : *value));
        };
        add("deptCode = ?", query.deptCode, false);
        add("machineID = ?", query.machineID, false);
        add("opDate > ?", query.startTime, true);
        // Both bounds are exclusive: a row exactly at startTime or endTime is left out.
        add("opDate < ?", query.endTime, true);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
    // The order travels with the condition, so a server node keeps it.
    QString where =
        conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" order by opDate desc");
    auto read = queryListAsync({.whereArgs = std::move(args), .whereSql = std::move(where)});
    co_return co_await read;
}
