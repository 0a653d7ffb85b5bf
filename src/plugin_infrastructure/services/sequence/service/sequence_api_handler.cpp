/*
 * Answers POST requests for a bill number. The route lambda passes the request to a coroutine that
 * reads the body, asks the located SequenceService for a number with the provider type fixed to
 * local, and turns the ApiResponse into the reply. A body that cannot be read throws instead of
 * giving an answer.
 */
#include "sequence_api_handler.h"

#include "common/service_locator.h"
#include "services/sequence/service/sequence_service.h"

namespace {

QCoro::Task<ServerReply> serveBillNumber(ServerRequest request)
{
    const std::optional<BillNumberRequest> body =
        RequestExtensions::getBodyParam<BillNumberRequest>(request, &BillNumberRequest::fromJson);
    // The node answers a failed handler with its plain 500.
    if (!body)
        throw PosError(QStringLiteral("the body is no bill-number request"));
    const auto sequence = ServiceLocator::get<SequenceService>();
    // The node numbers from its own rules and counters.
    auto task =
        sequence->getBillNumberResult(*body, CallOptions{.providerType = ProviderTypes::local});
    const ApiResponse<BillNumberResult> answer = co_await task;
    co_return buildApiResponse<BillNumberResult>(
        answer, [](const BillNumberResult &result) { return result.toJson(); });
}

} // namespace

void SequenceApiHandler::addRoute(HttpRouter &router)
{
    router.addRoute("POST", QStringLiteral("/data/billNumber"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        // The request goes in by value, so serveBillNumber keeps its own copy
                        // while it waits; the reference held by this lambda is not read after the
                        // call.
                        auto task = serveBillNumber(request);
                        co_return co_await task;
                    });
}
