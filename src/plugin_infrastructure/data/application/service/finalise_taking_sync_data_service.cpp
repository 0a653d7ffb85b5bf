/*
 * Sends one finalised taking through PendingUpload::uploadOne, with the shared pushed columns as
 * what to store for its row.
 */
#include "finalise_taking_sync_data_service.h"

FinaliseTakingSyncDataService::FinaliseTakingSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<Json>> FinaliseTakingSyncDataService::syncTakingsToCloud(
    PendingUpload::Waiting<FinaliseTakingBillBrief> row)
{
    // Taken before the call, since row is moved away among its arguments.
    Json body = row.record.toJson();
    return PendingUpload::uploadOne<FinaliseTakingBillBrief, Json>(
        m_db, std::move(row), QStringLiteral("artakings/finalise-takings"), std::move(body),
        &PendingUpload::anyData, [](const ApiResponse<Json> &) {
            return std::optional<Json>(PendingUpload::pushedColumns());
        });
}
