#include "supplier_data_service.h"

#include "dataservices/cloud_list.h"

QCoro::Task<ApiResponse<SupplierBrief>>
SupplierDataService::queryUniqueSupplier(SupplierUniqueQuery query)
{
    const QString dept = query.linkAsDeptCode.value_or(QString());
    if (!dept.isEmpty()) {
        auto task =
            queryOneAsync(QStringLiteral("linkAsDeptCode = ?"), std::nullopt, SqlArgs{Json(dept)});
        co_return co_await task;
    }
    // No condition at all: the local provider refuses an empty one.
    co_return firstRowOf(co_await queryListAsync());
}
