/*
 * Serves three POST routes through which other terminals use this node's print-job queue. Each
 * route's lambda passes the request to a serve coroutine, which reads the body into its record,
 * calls PrintJobService with the local provider type and wraps the answer as JSON. The work is
 * thus done by the same service code that the node uses for its own jobs.
 */
#include "print_api_handler.h"

#include "api_server/node_relay.h"
#include "services/print_job/data/print_job_service.h"

namespace {

// Reads the body as a T or throws, so the serve functions never go on with a missing record; the
// text in what only names the expected record in the error.
template<typename T> T bodyOf(const ServerRequest &request, const char *what)
{
    std::optional<T> body = RequestExtensions::getBodyParam<T>(request, &T::fromJson);
    // The node answers a failed handler with its plain 500.
    if (!body)
        throw PosError(QStringLiteral("the body is no %1").arg(QLatin1String(what)));
    return std::move(*body);
}

// The local type makes PrintJobService work on this node's database, not send the request on to
// another store.
CallOptions onTheNode(const ServerRequest &request)
{
    return CallOptions{.headers = NodeRelay::forwardedHeaders(request), .providerType = ProviderTypes::local};
}

Json booleanJson(const BooleanResult &result)
{
    return result.toJson();
}

Json jobsJson(const QList<PrintJobDTO> &jobs)
{
    // Starting from an explicit array makes an empty queue answer [] and not null.
    Json list = Json::array();
    for (const PrintJobDTO &job : jobs)
        list.push_back(job.toJson());
    return list;
}

QCoro::Task<ServerReply> serveActiveJobs(ServerRequest request)
{
    // The service is a local of the coroutine, so it stays alive until the awaited member call has
    // finished.
    PrintJobService service;
    auto task = service.listActivePrintJobs(bodyOf<PrintJobActiveQuery>(request, "job query"), onTheNode(request));
    const ApiResponse<QList<PrintJobDTO>> answer = co_await task;
    co_return buildApiResponse<QList<PrintJobDTO>>(answer, &jobsJson);
}

QCoro::Task<ServerReply> serveCallback(ServerRequest request)
{
    PrintJobService service;
    auto task = service.printedCallBack(bodyOf<PrintCompleteReq>(request, "print outcome"), onTheNode(request));
    const ApiResponse<BooleanResult> answer = co_await task;
    co_return buildApiResponse<BooleanResult>(answer, &booleanJson);
}

QCoro::Task<ServerReply> serveAddJob(ServerRequest request)
{
    PrintJobService service;
    auto task = service.addPrintJob(bodyOf<PrintJobDTO>(request, "print job"), onTheNode(request));
    const ApiResponse<BooleanResult> answer = co_await task;
    co_return buildApiResponse<BooleanResult>(answer, &booleanJson);
}

} // namespace

void PrintApiHandler::addRoute(HttpRouter &router)
{
    router.addRoute("POST", QStringLiteral("/print/machine-active-jobs/query-list"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        // The serve coroutine takes the request by value and keeps its own copy
                        // while suspended. The lambda captures nothing, which matters because
                        // captures would belong to the lambda object and not to the coroutine's
                        // frame.
                        auto task = serveActiveJobs(request);
                        co_return co_await task;
                    });
    // This path and the one for adding a job must match those named in PrintJobService's REST
    // branches.
    router.addRoute("POST", QStringLiteral("/print/callback"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        auto task = serveCallback(request);
                        co_return co_await task;
                    });
    router.addRoute("POST", QStringLiteral("/print/add-print-job"),
                    [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                        auto task = serveAddJob(request);
                        co_return co_await task;
                    });
}
