#include "cash_sync_data_service.h"

namespace {

std::optional<Json> pushed(const ApiResponse<Json> &)
{
    return PendingUpload::pushedColumns();
}

} // namespace

CashSyncDataService::CashSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<Json>>
CashSyncDataService::syncCashFlowToCloud(PendingUpload::Waiting<CashFloatReq> row)
{
    Json body = row.record.toJson();
    return PendingUpload::uploadOne<CashFloatReq, Json>(
        m_db, std::move(row), QStringLiteral("cashfloat"), std::move(body), &PendingUpload::anyData,
        &pushed);
}

QCoro::Task<ApiResponse<Json>>
CashSyncDataService::syncCashDeclarationToCloud(PendingUpload::Waiting<CashDeclarationReq> row)
{
    Json body = row.record.toJson();
    return PendingUpload::uploadOne<CashDeclarationReq, Json>(
        m_db, std::move(row), QStringLiteral("cashdeclaration"), std::move(body),
        &PendingUpload::anyData, &pushed);
}
