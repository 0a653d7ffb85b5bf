#pragma once

#include "common/api_response.h"
#include "data/basic/customer_brief.h"
#include "dataservices/data_service_base.h"
#include "provider/sqlite_connection.h"

#include <qcoro/qcorotask.h>

// The order's customer in the local table.
class CustomerDataLocalService : public DataServiceBase {
public:
    // By cusCode unless it is empty or "0", else by the local id.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomerBrief>>
    getCustomer(std::optional<QString> cusCode, std::optional<QString> clientCusID);

    static std::optional<CustomerBrief> readCustomer(SqliteConnection &connection,
                                                     const std::optional<QString> &cusCode,
                                                     const std::optional<QString> &clientCusID);
};
