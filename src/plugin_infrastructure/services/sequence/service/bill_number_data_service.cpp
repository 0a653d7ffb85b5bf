/*
 * Decides where a bill number is made: a provider type that resolves to local runs the generator
 * on this terminal's database, any other type sends the request over REST. Both branches are
 * awaited in one try, so their exceptions become failed responses.
 */
#include "bill_number_data_service.h"

#include "provider/restful_data_provider.h"
#include "services/sequence/service/bill_number_generator.h"
#include "startup/infra_global.h"

namespace {

QCoro::Task<ApiResponse<BillNumberResult>> localNumber(BillNumberRequest request)
{
    // Both values are dereferenced below, so a request without either stops here; a missing
    // department or machine code counts as empty text instead.
    if (!request.billCode || !request.billDate)
        throw PosError(QStringLiteral("a bill-number request needs billCode and billDate"));
    // Lives in this coroutine's frame and so outlasts the task, which still uses its members.
    BillNumberGenerator generator(dbDataProvider());
    auto task = generator.getBillNumberResult(
        *request.billCode, *request.billDate, request.deptCode.value_or(QString()),
        request.machineSimpleFlag.value_or(QString()), request.option);
    BillNumberResult result = co_await task;
    co_return ApiResponse<BillNumberResult>::success(std::move(result));
}

QCoro::Task<ApiResponse<BillNumberResult>> remoteNumber(BillNumberRequest request)
{
    // The provider of the options' type goes to the node when this terminal
    // is its client, else to the cloud.
    const RestfulDataProvider rest(ProviderTypes::config);
    auto task = rest.addOneAsync<BillNumberResult>(QStringLiteral("data/billNumber"), request,
                                                   &BillNumberResult::fromJson);
    co_return co_await task;
}

} // namespace

QCoro::Task<ApiResponse<BillNumberResult>>
BillNumberDataService::getBillNumberResult(BillNumberRequest request, CallOptions call)
{
    try {
        if (getProviderType(call.providerType) == ProviderTypes::local) {
            auto task = localNumber(std::move(request));
            co_return co_await task;
        }
        auto task = remoteNumber(std::move(request));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<BillNumberResult>::failure(e);
    }
}
