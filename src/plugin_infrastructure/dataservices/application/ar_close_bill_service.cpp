#include "ar_close_bill_service.h"

#include "dataservices/infra_error_codes.h"
#include "provider/restful_data_provider.h"
#include "utils/string_util.h"

namespace {

const QString s_closeRes = QStringLiteral("arclose");

} // namespace

QCoro::Task<ApiResponse<QList<ArCloseItemDTO>>>
ArCloseBillService::cloudListQueryActiveNeeds(ArNeedToCloseReq query)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.listQueryAsync<ArCloseItemDTO>(QStringLiteral("arclose/active-need"),
                                                         query, &ArCloseItemDTO::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<ArCloseItemDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<PagerRecord<ArCloseBillDTO>>>
ArCloseBillService::cloudCloseBillListQuery(ArCloseBillQC query)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task =
            cloud.pageQueryAsync<ArCloseBillDTO>(s_closeRes, query, &ArCloseBillDTO::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<PagerRecord<ArCloseBillDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<ArCloseBillDTO>>
ArCloseBillService::cloudCloseBillDetailQuery(qint64 closeBillID, QString requestID)
{
    using Answer = ApiResponse<ArCloseBillDTO>;
    const QString request = requestID.trimmed();
    if (!request.isEmpty() && !isPathSegmentId(request))
        co_return Answer::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("requestID")));
    // 0 is the print step's "no close bill id": it names no bill alone.
    if (request.isEmpty() && closeBillID == 0)
        co_return Answer::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("closeBillID")));
    QString path = QString::number(closeBillID);
    if (!request.isEmpty())
        path += QLatin1Char('/') + encodePathSegment(request);
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.getOneAsync<ArCloseBillDTO>(s_closeRes, path, &ArCloseBillDTO::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<CommonActionResult>>
ArCloseBillService::cloudInsertArClose(ArCloseReq request)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<CommonActionResult>(s_closeRes, request,
                                                          &CommonActionResult::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<CommonActionResult>::failure(e);
    }
}
