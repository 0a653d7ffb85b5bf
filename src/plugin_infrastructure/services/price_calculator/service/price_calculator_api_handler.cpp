/*
 * Serves the agreement-price and price-list routes. Both handlers work out the provider type,
 * refuse the one that has no prices, and pass the call on with the forwarded headers. The answer
 * is then turned into JSON record by record.
 */
#include "price_calculator_api_handler.h"

#include "api_server/node_relay.h"
#include "services/price_calculator/data/sell_pricing_data_service.h"

namespace {

// Starts from an explicit array, so that no records give an empty list and not a null.
template<typename T> Json priceRecordsJson(const QList<T> &records)
{
    Json list = Json::array();
    for (const T &record : records)
        list.push_back(record.toJson());
    return list;
}

// Prices are never asked of the loyalty backend.
std::optional<ServerReply> refusedType(ProviderTypes type)
{
    if (type != ProviderTypes::gantro)
        return std::nullopt;
    // Refused with an ordinary failure answer, unlike an unreadable body, which is thrown.
    return buildApiResponse(
        ApiResponse<Json>::failure(QStringLiteral("Provider type gantro serves no prices")));
}

// Takes the request by value: the coroutine can be suspended, and its own copy stays alive until
// it ends.
QCoro::Task<ServerReply> serveAgreementPrice(ServerRequest request)
{
    const std::optional<SellBillPriceMainReq> body =
        RequestExtensions::getBodyParam<SellBillPriceMainReq>(request, &SellBillPriceMainReq::fromJson);
    // The node answers a failed handler with its plain 500.
    if (!body)
        throw PosError(QStringLiteral("the body is no agreement-price request"));
    const ProviderTypes type = NodeRelay::effectiveProviderType(request);
    // Checked before the pricing service is called, so a refused type starts no work.
    if (const auto refused = refusedType(type))
        co_return *refused;
    auto task = SellPricingDataService().calcAgreementPrice(
        *body, CallOptions{.headers = NodeRelay::forwardedHeaders(request), .providerType = type});
    // Failures of the service come back inside this answer and go through the same conversion as a
    // success.
    const ApiResponse<QList<SellPriceOfferDTO>> answer = co_await task;
    co_return buildApiResponse<QList<SellPriceOfferDTO>>(answer, &priceRecordsJson<SellPriceOfferDTO>);
}

QCoro::Task<ServerReply> servePricelists(ServerRequest request)
{
    // The route has no body to read; provider type and headers are all it takes from the request.
    const ProviderTypes type = NodeRelay::effectiveProviderType(request);
    if (const auto refused = refusedType(type))
        co_return *refused;
    auto task = SellPricingDataService().listAllPricelist(
        CallOptions{.headers = NodeRelay::forwardedHeaders(request), .providerType = type});
    const ApiResponse<QList<SellPriceMainBrief>> answer = co_await task;
    co_return buildApiResponse<QList<SellPriceMainBrief>>(answer, &priceRecordsJson<SellPriceMainBrief>);
}

} // namespace

void PriceCalculatorApiHandler::addRoute(HttpRouter &router)
{
    router.addRoute("POST", QStringLiteral("/sellprice/agreement/query-list"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        // The handler copies the request here, while the router's reference is
                        // still valid.
                        auto task = serveAgreementPrice(request);
                        co_return co_await task;
                    });
    router.addRoute("GET", QStringLiteral("/data/pricelist"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        auto task = servePricelists(request);
                        co_return co_await task;
                    });
}
