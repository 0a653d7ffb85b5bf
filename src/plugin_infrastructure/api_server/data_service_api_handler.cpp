/*
 * Serves data services by name through one table of route shapes. addRoute turns each row into a
 * router entry whose lambda hands the row, the request and the path's captured texts to runRoute.
 * That coroutine looks the service up, fills a NodeCall from the captures and the JSON body,
 * awaits the service and builds the reply. Routes differ in their row alone, so a row's flags have
 * to agree with its path.
 */
#include "data_service_api_handler.h"

#include "api_server/node_relay.h"
#include "common/pos_error.h"
#include "common/worker_job.h"
#include "dataservices/data_service_manager.h"
#include "startup/infra_global.h"

namespace {

using NodeRelay::effectiveProviderType;
using NodeRelay::forwardedHeaders;

// About 64 KiB of JSON text in rows of a few hundred bytes.
constexpr std::size_t s_workerListRows = 200;

// One row of the route table. The flags tell runRoute which captures to expect, in the order
// parent, id, action, and must mirror the placeholders in tail: a flag without its placeholder
// reads past the captures and yields an empty text, not an error.
struct RouteShape {
    QByteArray method;
    QString tail; // after "/<serviceName>/data-service"
    NodeOperation operation;
    bool hasParent;
    bool hasId;
    bool hasAction;
};

// Takes its arguments by value, so they live in the coroutine's frame across the awaits below.
QCoro::Task<ServerReply> runRoute(RouteShape shape, ServerRequest request, QStringList parameters)
{
    const QString serviceName = parameters.value(0);
    const auto service = DataServiceApiHandler::getDataService(serviceName);
    if (!service)
        co_return buildStringResponse(QStringLiteral("not found data service:") + serviceName);
    NodeCall call;
    call.operation = shape.operation;
    // Capture 0 is the service name, so the route's own values start at 1. PUT
    // /goods/data-service/parents/7/42 arrives as {goods, 7, 42} and gives parentId 7 and id 42.
    qsizetype next = 1;
    if (shape.hasParent)
        call.parentId = parameters.value(next++);
    if (shape.hasId)
        call.id = parameters.value(next++);
    if (shape.hasAction)
        call.actionCode = parameters.value(next++);
    // A route keyed by its parent alone takes the parent as its key.
    if (shape.hasParent && !shape.hasId) {
        // DELETE /goods/data-service/parents/7 thus ends with id 7 and no parentId. The copy has
        // to come before the reset, which empties the optional it reads.
        call.id = *call.parentId;
        call.parentId.reset();
    }
    call.body = RequestExtensions::getBodyJson(request);
    ApiResponse<Json> answer;
    std::optional<QString> unreadable;
    try {
        auto task = service->serveNodeCallAsync(
            std::move(call), CallOptions{.headers = forwardedHeaders(request),
                                         .providerType = effectiveProviderType(request)});
        answer = co_await task;
    } catch (const PosError &e) {
        // The data layer answers its own failures; what escapes it is a body
        // it could not read, which is the caller's fault.
        unreadable = exceptionText(e);
    } catch (const Json::exception &e) {
        unreadable = exceptionText(e);
    }
    if (unreadable) {
        ServerReply refused = buildApiErrorResponse(*unreadable);
        refused.status = 400;
        refused.failureText = *unreadable;
        co_return refused;
    }
    // An array of 200 rows or more goes to the worker; 199 rows, a single object or no data are
    // written right here. The test for missing data comes first because the other two look inside
    // it.
    if (!answer.data || !answer.data->is_array() || answer.data->size() < s_workerListRows)
        co_return buildApiResponse(answer);
    // A long list is written off the loop, which meanwhile serves the other
    // terminals' small requests.
    auto write = [answer = std::move(answer)] { return buildApiResponse(answer); };
    // answer has moved into the closure, so it must not be read from here on. This coroutine stays
    // suspended until the worker's reply is back.
    auto writing = WorkerJob::run(std::move(write));
    ServerReply reply = co_await writing;
    co_return reply;
}

} // namespace

// runRoute asks on each request, so adding the routes does not fix the set of services.
std::shared_ptr<DataServiceBase> DataServiceApiHandler::getDataService(const QString &serviceName)
{
    return dataServiceManager().getRegisteredDataService(serviceName);
}

void DataServiceApiHandler::addRoute(HttpRouter &router)
{
    using Op = NodeOperation;
    // In the order of registration; statement and condition texts of routes
    // 1, 7-10, 12, 16, 20 and 21 take the provider's guarded path.
    const QList<RouteShape> shapes = {
        {"POST", QStringLiteral("/map/query-list"), Op::rawQueryMapList, false, false, false},
        {"GET", QStringLiteral("/parents/<parentId>/<id>"), Op::getById, true, true, false},
        {"GET", QStringLiteral("/<id>"), Op::getById, false, true, false},
        {"GET", QStringLiteral("/parents/<parentId>"), Op::listByParentId, true, false, false},
        {"POST", QStringLiteral("/list/query-list"), Op::listByIds, false, false, false},
        {"POST", QStringLiteral("/parents-list/query-list"), Op::listByParentIds, false, false,
         false},
        {"POST", QStringLiteral("/condition/query-one"), Op::queryOne, false, false, false},
        {"POST", QStringLiteral("/conditions/query-list"), Op::queryList, false, false, false},
        {"POST", QStringLiteral("/condition/query-pager"), Op::queryPage, false, false, false},
        {"POST", QStringLiteral("/raw/query-list"), Op::rawQueryList, false, false, false},
        {"POST", QString(), Op::add, false, false, false},
        {"POST", QStringLiteral("/clear-and-list"), Op::clearAndAddList, false, false, false},
        {"POST", QStringLiteral("/list"), Op::addList, false, false, false},
        {"PUT", QStringLiteral("/<id>"), Op::update, false, true, false},
        {"PUT", QStringLiteral("/parents/<parentId>/<id>"), Op::update, true, true, false},
        {"PUT", QStringLiteral("/partial/values/field"), Op::updateValues, false, false, false},
        {"DELETE", QStringLiteral("/<id>"), Op::removeById, false, true, false},
        {"DELETE", QStringLiteral("/parents/<parentId>/<id>"), Op::removeById, true, true, false},
        {"DELETE", QStringLiteral("/parents/<parentId>"), Op::removeByParentId, true, false, false},
        {"POST", QStringLiteral("/clear"), Op::clear, false, false, false},
        {"POST", QStringLiteral("/filter/query-list"), Op::filterList, false, false, false},
        {"POST", QStringLiteral("/common-actions/<actionCode>"), Op::commonActionMap, false, false,
         true},
        {"POST", QStringLiteral("/common-action-lists/<actionCode>"), Op::commonActionMapList,
         false, false, true},
    };
    // Each lambda copies its row, since shapes is gone once addRoute returns while the router
    // keeps the handlers.
    for (const RouteShape &shape : shapes)
        router.addRoute(shape.method, QStringLiteral("/<serviceName>/data-service") + shape.tail,
                        [shape](const ServerRequest &request,
                                QStringList parameters) -> QCoro::Task<ServerReply> {
                            auto task = runRoute(shape, request, std::move(parameters));
                            co_return co_await task;
                        });
}
