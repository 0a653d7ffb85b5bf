#pragma once

#include "common/api_response.h"
#include "data/common/db_version.h"
#include "provider/db_data_provider.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Base of the push services: records each table's push in its version row.
class BasePushService {
public:
    explicit BasePushService(DbDataProvider &db);
    virtual ~BasePushService() = default;

    // Success: the time of the push, reason cleared; nothing is answered.
    // Failure: the reason, and the response is answered. The row is written
    // before this returns.
    template<typename T>
    [[nodiscard]] QCoro::Task<std::optional<ApiResponse<T>>>
    dealSyncResponse(ApiResponse<T> response, DbVersion version)
    {
        auto task = changeUpdateAtVersion(std::move(version), response);
        co_await task;
        if (response.isSuccess())
            co_return std::nullopt;
        co_return response;
    }

    // Saves the version row; a failure to save is logged, not raised.
    template<typename T>
    [[nodiscard]] QCoro::Task<> changeUpdateAtVersion(DbVersion version,
                                                      const ApiResponse<T> &response)
    {
        return writeVersion(std::move(version), response.isSuccess(), response.message);
    }

private:
    [[nodiscard]] QCoro::Task<> writeVersion(DbVersion version, bool success, QString message);

protected:
    DbDataProvider &m_db;
};
