/*
 * Builds a parameterised filter over sales-channel relations and runs it through the inherited
 * list read. listValidAsync hands its arguments to validQuery, which collects condition texts and
 * bound values side by side, and inList adds to the values while it writes the marks. The marks
 * are positional, so values must be appended in the order their conditions stand in the text.
 */
#include "product_sales_channel_data_service.h"

#include "provider/sql_statement_builder.h"

namespace {

// Two values give "(?, ?)" and two more entries in args. An empty list would give "()", so both
// callers test for that first.
QString inList(const QStringList &values, SqlArgs &args)
{
    QStringList marks;
    marks.reserve(values.size());
    args.reserve(args.size() + values.size());
    for (const QString &value : values) {
        marks.append(QStringLiteral("?"));
        args.append(Json(value));
    }
    return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

QueryListArgs ProductSalesChannelDataService::validQuery(const QStringList &materialSortCodes,
                                                         const std::optional<QStringList> &salesChannels)
{
    QueryListArgs args;
    QStringList conditions{QStringLiteral("relationType = 1")};
    if (!materialSortCodes.isEmpty())
        conditions.append(QStringLiteral("relationCode IN ") +
                          inList(materialSortCodes, args.whereArgs));
    // A missing list and an empty one are treated alike and fall back to the fixed channel
    // identity.
    if (salesChannels && !salesChannels->isEmpty()) {
        conditions.append(QStringLiteral("channelCode IN ") +
                          inList(*salesChannels, args.whereArgs));
    } else {
        conditions.append(QStringLiteral("channelIdentityCode = ?"));
        args.whereArgs.append(Json(QStringLiteral("POS-SALE")));
    }
    args.whereSql = SqlStatementBuilder::joinConditions(conditions);
    return args;
}

QCoro::Task<ApiResponse<QList<DeptProductSalesChannelBrief>>>
ProductSalesChannelDataService::listValidAsync(QStringList materialSortCodes,
                                               std::optional<QStringList> salesChannels)
{
    auto task = queryListAsync(validQuery(materialSortCodes, salesChannels));
    co_return co_await task;
}
