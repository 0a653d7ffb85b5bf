/*
 * Serves the promotion calculation over HTTP: addRoute registers the POST route, and its handler
 * reads the body, settles the provider type and passes the request on to the promotion data
 * service. The service's answer, success or failure, is turned into the reply, with the result
 * written as JSON.
 */
#include "sell_promotion_api_handler.h"

#include "api_server/node_relay.h"
#include "common/pos_error.h"
#include "services/promotion_calculator/data/sell_promotion_data_service.h"

namespace {

// Takes the request by value, so that the coroutine owns its copy across the suspension below.
QCoro::Task<ServerReply> serveCalcPromotion(ServerRequest request)
{
    const std::optional<SellPromotionOfferDTO> body =
        RequestExtensions::getBodyParam<SellPromotionOfferDTO>(request,
                                                               &SellPromotionOfferDTO::fromJson);
    // The node answers a failed handler with its plain 500.
    if (!body)
        throw PosError(QStringLiteral("the body is no promotion request"));
    const ProviderTypes type = NodeRelay::effectiveProviderType(request);
    // Promotions are never asked of the loyalty backend.
    if (type == ProviderTypes::gantro)
        co_return buildApiResponse(ApiResponse<Json>::failure(
            QStringLiteral("Provider type gantro serves no promotions")));
    auto task = SellPromotionDataService().calcPromotion(
        *body, CallOptions{.headers = NodeRelay::forwardedHeaders(request), .providerType = type});
    const ApiResponse<SellPromotionRewardResult> answer = co_await task;
    co_return buildApiResponse<SellPromotionRewardResult>(
        answer, [](const SellPromotionRewardResult &result) { return result.toJson(); });
}

} // namespace

void SellPromotionApiHandler::addRoute(HttpRouter &router)
{
    router.addRoute("POST", QStringLiteral("/calc-promotion"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        auto task = serveCalcPromotion(request);
                        co_return co_await task;
                    });
}
