/*
 * Finds one customer row by code or by local id. The asynchronous call runs the static read on the
 * database connection and turns its outcome into a response: the row, a "not exists" failure, or
 * the failure of a caught exception.
 */
#include "customer_data_local_service.h"

#include "dataservices/infra_error_codes.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/pricing_rows.h"

std::optional<CustomerBrief>
CustomerDataLocalService::readCustomer(SqliteConnection &connection,
                                       const std::optional<QString> &cusCode,
                                       const std::optional<QString> &clientCusID)
{
    // A cusCode of "0" with clientCusID "17" therefore looks for clientCusID = "17".
    const bool byCode = cusCode && !cusCode->isEmpty() && *cusCode != QStringLiteral("0");
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1")
                            .arg(CustomerBrief::tableName(),
                                 byCode ? QStringLiteral("cusCode") : QStringLiteral("clientCusID"));
    const std::optional<QString> &key = byCode ? cusCode : clientCusID;
    // Without a key NULL is bound, and as "= NULL" is true for no row in SQL, the answer is empty.
    const QList<CustomerBrief> rows = PricingRows::select<CustomerBrief>(
        connection, sql, {key ? Json(*key) : Json(nullptr)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QCoro::Task<ApiResponse<CustomerBrief>>
CustomerDataLocalService::getCustomer(std::optional<QString> cusCode,
                                      std::optional<QString> clientCusID)
{
    try {
        // The keys are captured by copy, so the read does not depend on this coroutine's
        // parameters.
        auto task = DbDataProvider::instance().runOnConnection<std::optional<CustomerBrief>>(
            [cusCode, clientCusID](SqliteConnection &c) { return readCustomer(c, cusCode, clientCusID); });
        const std::optional<CustomerBrief> customer = co_await task;
        if (!customer)
            co_return ApiResponse<CustomerBrief>::failure(InfraErrorCodes::dataNotExists());
        co_return ApiResponse<CustomerBrief>::success(*customer);
    } catch (const std::exception &e) {
        co_return ApiResponse<CustomerBrief>::failure(e);
    }
}
