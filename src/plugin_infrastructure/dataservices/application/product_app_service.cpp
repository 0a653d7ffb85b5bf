/*
 * Asks the cloud for one product SKU by its code, or for a page of SKUs by a query. Both calls
 * await their task inside a try block, so an exception becomes a failure answer.
 */
#include "product_app_service.h"

#include "dataservices/infra_error_codes.h"
#include "provider/restful_data_provider.h"
#include "utils/string_util.h"

QCoro::Task<ApiResponse<MaterialSkuInfoDTO>>
ProductAppService::cloudMaterialSkuInfo(QString matInCode)
{
    using Answer = ApiResponse<MaterialSkuInfoDTO>;
    const QString code = matInCode.trimmed();
    // The trimmed code is checked because it becomes a path segment of its own; an empty one would
    // address another path.
    if (!isPathSegmentId(code))
        co_return Answer::failure(
            InfraErrorCodes::parameterValidateError(QStringLiteral("matInCode")));
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // Encoded, so that a "/" within the code does not split the path.
        auto task = cloud.getOneAsync<MaterialSkuInfoDTO>(QStringLiteral("data/material-sku"),
                                                          encodePathSegment(code),
                                                          &MaterialSkuInfoDTO::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<PagerRecord<MaterialSkuInfoDTO>>>
ProductAppService::cloudListMaterialSkuInfos(MaterialInfoQuery query)
{
    using Answer = ApiResponse<PagerRecord<MaterialSkuInfoDTO>>;
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // The query goes on unchecked, unlike the single code above.
        auto task = cloud.pageQueryAsync<MaterialSkuInfoDTO>(QStringLiteral("material/sku"), query,
                                                             &MaterialSkuInfoDTO::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
