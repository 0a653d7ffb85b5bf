#include "product_sales_channel_data_service.h"

#include "provider/sql_statement_builder.h"

namespace {

QString inList(const QStringList &values, SqlArgs &args)
{
    QStringList marks;
    for (const QString &value : values) {
        marks.append(QStringLiteral("?"));
        args.append(Json(value));
    }
    return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace

QCoro::Task<ApiResponse<QList<DeptProductSalesChannelBrief>>>
ProductSalesChannelDataService::listValidAsync(QStringList materialSortCodes,
                                               std::optional<QStringList> salesChannels)
{
    QueryListArgs args;
    QStringList conditions{QStringLiteral("relationType = 1")};
    if (!materialSortCodes.isEmpty())
        conditions.append(QStringLiteral("relationCode IN ") +
                          inList(materialSortCodes, args.whereArgs));
    if (salesChannels && !salesChannels->isEmpty()) {
        conditions.append(QStringLiteral("channelCode IN ") +
                          inList(*salesChannels, args.whereArgs));
    } else {
        conditions.append(QStringLiteral("channelIdentityCode = ?"));
        args.whereArgs.append(Json(QStringLiteral("POS-SALE")));
    }
    args.whereSql = SqlStatementBuilder::joinConditions(conditions);
    auto task = queryListAsync(std::move(args));
    co_return co_await task;
}
