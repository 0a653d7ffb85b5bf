// The operations of the server node's data-service routes: one named handler
// per operation, found in a table.

#include "generic_data_core.h"

#include "common/pos_error.h"
#include "dataservices/model/clear_table_request.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/entity_list_request.h"
#include "dataservices/model/entity_request.h"
#include "dataservices/model/ids_request.h"
#include "dataservices/model/pager_request.h"
#include "dataservices/model/sql_statement_request.h"
#include "startup/infra_global.h"

#include <array>

using GenericDataCoreDetail::caught;

namespace {

// Copies code and message and lets writer turn the data into JSON. An answer without data, such as
// a query that matched no row, stays without data, and writer is not called.
template<typename P>
ApiResponse<Json> toJsonResponse(const ApiResponse<P> &answer,
                                 const std::function<Json(const P &)> &writer)
{
    ApiResponse<Json> json{answer.code, answer.message, std::nullopt};
    if (answer.data)
        json.data = writer(*answer.data);
    return json;
}

// These writers are std::function objects rather than bare lambdas so that toJsonResponse can
// deduce P from them. A handler that passes a lambda has to name P itself, as in
// toJsonResponse<std::any>.
const std::function<Json(const int &)> s_countJson = [](const int &count) { return Json(count); };
const std::function<Json(const Json &)> s_sameJson = [](const Json &json) { return json; };
const std::function<Json(const QList<Json> &)> s_jsonList = [](const QList<Json> &list) {
    // Starting from an array writes an empty list as [], where a default-made Json would be null.
    Json array = Json::array();
    for (const Json &item : list)
        array.push_back(item);
    return array;
};

// Reads call.body without a test, so it may only serve operations whose table row demands a body.
// A missing "ids" throws; a list that is present but empty passes.
QStringList requiredIds(const NodeCall &call)
{
    const auto ids = IdsRequest::fromJson(*call.body).ids;
    if (!ids)
        throw PosError(QStringLiteral("The request needs \"ids\""));
    return *ids;
}

// Keeps only the value of each AnyRecord. Callers move their list in, because the loop needs
// mutable items and a QList that is still shared would be copied first.
QList<std::any> valuesOf(QList<AnyRecord> records)
{
    QList<std::any> values;
    values.reserve(records.size());
    for (AnyRecord &record : records)
        values.append(std::move(record.value));
    return values;
}

using NetworkAccess = DbDataProvider::NetworkConditionScope::Access;

// Answers make(), whose provider jobs are queued, when network holds, under
// the time budget of text from another terminal; reads go to the read-only
// connection. The scope ends before the task first waits, so nothing else
// on this thread is budgeted.
template<typename Make> auto queuedUnder(bool network, NetworkAccess access, Make make)
{
    // Optional, because a scope takes effect by existing and must not be made for a call without
    // network text. It is destroyed only after the return expression has run, so make() works
    // inside it. A QCoro task starts when it is called, not when it is awaited, which is why the
    // jobs are queued by then.
    std::optional<DbDataProvider::NetworkConditionScope> scope;
    if (network)
        scope.emplace(access);
    return make();
}

} // namespace

// One row of the table: the operation it answers, whether a body may be absent, and the member
// function that does the work.
struct GenericDataCore::NodeHandler {
    NodeOperation operation;
    // The route's path carries everything; other operations need a body.
    bool bodyOptional;
    // Both arguments are taken by value, so the handler's coroutine frame owns them while it
    // waits.
    QCoro::Task<ApiResponse<Json>> (GenericDataCore::*serve)(NodeCall call, CallOptions options);
};

// Answers nullptr for an operation without a row, which serveNodeCallAsync turns into an error.
// The table is static, so the pointer stays valid after the return.
const GenericDataCore::NodeHandler *GenericDataCore::nodeHandlerOf(NodeOperation operation)
{
    using Op = NodeOperation;
    using C = GenericDataCore;
    // Keep the count in step with the rows: one row too many does not compile, but one too few
    // leaves a last entry with a null serve. Mark a row true only if its handler never reads the
    // body or tests it first, as serveQueryOne does; the handlers marked false dereference
    // call.body directly.
    static const std::array<NodeHandler, 20> s_handlers{{
        {Op::rawQueryMapList, false, &C::serveRawQueryMapList},
        {Op::rawQueryList, false, &C::serveRawQueryList},
        {Op::queryOne, true, &C::serveQueryOne},
        {Op::queryList, true, &C::serveQueryList},
        {Op::queryPage, false, &C::serveQueryPage},
        {Op::clearAndAddList, false, &C::serveClearAndAddList},
        {Op::updateValues, false, &C::serveUpdateValues},
        {Op::clear, false, &C::serveClear},
        {Op::filterList, false, &C::serveFilterList},
        {Op::getById, true, &C::serveGetById},
        {Op::listByParentId, true, &C::serveListByParentId},
        {Op::listByIds, false, &C::serveListByIds},
        {Op::listByParentIds, false, &C::serveListByParentIds},
        {Op::add, false, &C::serveAdd},
        {Op::addList, false, &C::serveAddList},
        {Op::update, false, &C::serveUpdate},
        {Op::removeById, true, &C::serveRemoveById},
        {Op::removeByParentId, true, &C::serveRemoveByParentId},
        {Op::commonActionMap, false, &C::serveCommonActionMap},
        {Op::commonActionMapList, false, &C::serveCommonActionMapList},
    }};
    for (const NodeHandler &handler : s_handlers) {
        if (handler.operation == operation)
            return &handler;
    }
    return nullptr;
}

// The way into the handlers. An unknown operation or a missing body is thrown as PosError, not
// answered as a failure, and so are the missing-field errors the handlers raise themselves.
QCoro::Task<ApiResponse<Json>> GenericDataCore::serveNodeCallAsync(NodeCall call,
                                                                   CallOptions options)
{
    const NodeHandler *handler = nodeHandlerOf(call.operation);
    if (!handler)
        throw PosError(QStringLiteral("Unknown node operation"));
    if (!call.body && !handler->bodyOptional)
        throw PosError(QStringLiteral("The request needs a body"));
    // call is moved into the handler here, so the tests above have to come first and nothing may
    // read call afterwards.
    auto task = (this->*handler->serve)(std::move(call), std::move(options));
    co_return co_await task;
}

// ---- the guarded path ----

QCoro::Task<ApiResponse<QList<Json>>>
GenericDataCore::guardedRawRows(QString sql, SqlArgs whereArgs, CallOptions call)
{
    // Only a local call is run through the provider's guardedRawQuery here. Any other call is
    // handed on to rawQueryMapListAsync with its arguments unchanged.
    if (!isLocalCall(call)) {
        auto task = rawQueryMapListAsync(std::move(sql), std::move(whereArgs), std::move(call));
        co_return co_await task;
    }
    // The await has to stay inside the try: a failure that appears only while the query runs must
    // also become a failure answer, since the raw query handlers have no catch around this call.
    try {
        auto task = dbDataProvider().guardedRawQuery(std::move(sql), std::move(whereArgs));
        co_return ApiResponse<QList<Json>>::success(co_await task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<Json>>::failure(e);
    }
}

// Answers nullopt when the operation may go on, or the failure to send back when the check threw.
// A handler must await it before it queues its own work and return a held answer as it is. Without
// a condition, or for a call that is not local, nothing is checked.
QCoro::Task<std::optional<ApiResponse<Json>>>
GenericDataCore::conditionRefusal(std::optional<QString> condition, CallOptions call)
{
    // This asks whether a condition was given, not whether it has text: an empty string still goes
    // to the check.
    if (!condition || !isLocalCall(call))
        co_return std::nullopt;
    try {
        // A table the provider does not know is refused by the operation itself.
        if (const auto define = dbDataProvider().defineOf(m_codec.entityKey)) {
            auto task =
                dbDataProvider().checkGuardedCondition(define->tableName, std::move(*condition));
            // No result is looked at; the check refuses only by throwing.
            co_await task;
        }
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
    co_return std::nullopt;
}

// ---- the handlers ----

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveRawQueryMapList(NodeCall call,
                                                                     CallOptions options)
{
    // Shares guardedRawRows with serveRawQueryList but passes the rows on as they come, so columns
    // that are not part of the table's record survive.
    const SqlStatementRequest request = SqlStatementRequest::fromJson(*call.body);
    if (!request.sql)
        throw PosError(QStringLiteral("The request needs \"sql\""));
    // Missing whereArgs are the same as an empty list of arguments.
    auto task = guardedRawRows(*request.sql, request.whereArgs.value_or(SqlArgs{}), options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_jsonList);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveRawQueryList(NodeCall call,
                                                                  CallOptions options)
{
    const SqlStatementRequest request = SqlStatementRequest::fromJson(*call.body);
    if (!request.sql)
        throw PosError(QStringLiteral("The request needs \"sql\""));
    auto task = guardedRawRows(*request.sql, request.whereArgs.value_or(SqlArgs{}), options);
    const auto answer = co_await task;
    // A failure leaves before any row is read, with its code and message kept.
    if (!answer.isSuccess())
        co_return toJsonResponse(answer, s_jsonList);
    // Rows of the table go through its reader, as the local read does.
    const RecordReader<std::any> reader = m_codec.registeredReader();
    // The reader is fetched before the try, so a missing one is raised to the caller. A row that
    // cannot be read is answered as a failure instead, and then the whole list is given up,
    // including rows already converted.
    try {
        Json records = Json::array();
        // A success without data is treated as no rows and answered as [].
        for (const Json &row : answer.data.value_or(QList<Json>{}))
            records.push_back(recordJson(reader(row)));
        co_return ApiResponse<Json>::success(std::move(records));
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveQueryOne(NodeCall call, CallOptions options)
{
    // A missing body stands for an empty request, which asks for the first row of the table.
    const ConditionRequest request =
        call.body ? ConditionRequest::fromJson(*call.body) : ConditionRequest{};
    // The check must have finished before the query is queued, or a refused condition would
    // already be running.
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // The budget applies only when the caller sent a condition and the query runs here. The lambda
    // may capture by reference because queuedUnder calls it before returning, and request stays in
    // this coroutine's frame until the answer is in.
    auto task = queuedUnder(request.whereSql && isLocalCall(options), NetworkAccess::reads, [&] {
        return queryOneRecordAsync(request.whereSql, request.columns,
                                   request.whereArgs.value_or(SqlArgs{}), options);
    });
    const auto answer = co_await task;
    co_return toJsonResponse<std::any>(
        answer, [this](const std::any &record) { return recordJson(record); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveQueryList(NodeCall call, CallOptions options)
{
    // Without a body the list is asked for with no condition, columns or arguments.
    const ConditionRequest request =
        call.body ? ConditionRequest::fromJson(*call.body) : ConditionRequest{};
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // Only the start of doQueryList runs inside the scope; the await below comes after it has
    // ended.
    auto task = queuedUnder(request.whereSql && isLocalCall(options), NetworkAccess::reads, [&] {
        return caught(doQueryList({.columns = request.columns,
                                   .whereArgs = request.whereArgs.value_or(SqlArgs{}),
                                   .whereSql = request.whereSql},
                                  options));
    });
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveQueryPage(NodeCall call, CallOptions options)
{
    const PagerRequest request = PagerRequest::fromJson(*call.body);
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // Paging falls back field by field: a request that sets only pageIndex to 3 asks for page 3
    // with 20 items, and one that sets neither asks for page 0 with 20 items.
    auto task = queuedUnder(request.whereSql && isLocalCall(options), NetworkAccess::reads, [&] {
        return caught(doQueryPage({.pageIndex = request.pageIndex.value_or(0),
                                   .pageItems = request.pageItems.value_or(20),
                                   .whereSql = request.whereSql,
                                   .columns = request.columns,
                                   .whereArgs = request.whereArgs.value_or(SqlArgs{}),
                                   .orderBy = request.orderBy},
                                  options));
    });
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveClearAndAddList(NodeCall call,
                                                                     CallOptions options)
{
    // Not const, because the records are moved out of it below.
    auto request = EntityListRequest<AnyRecord>::fromJson(*call.body, bodyReader());
    if (!request.entityList)
        throw PosError(QStringLiteral("The request needs \"entityList\""));
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // The scope asks for write access, since rows are deleted and added. The lambda empties
    // entityList and so can run only once; it comes after the check, so a refused request never
    // gets this far.
    auto task = queuedUnder(request.whereSql && isLocalCall(options), NetworkAccess::writes, [&] {
        return caught(doClearAndAddList(valuesOf(std::move(*request.entityList)), request.whereSql,
                                        request.whereArgs.value_or(SqlArgs{}), options));
    });
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveUpdateValues(NodeCall call,
                                                                  CallOptions options)
{
    const MapRequest request = MapRequest::fromJson(*call.body);
    if (!request.map)
        throw PosError(QStringLiteral("The request needs \"map\""));
    // Unlike serveClear, this handler insists on a condition, so an update cannot reach the table
    // without one.
    if (!request.whereSql)
        throw PosError(QStringLiteral("The request needs \"whereSql\""));
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // whereSql is known to be present here, so being local alone decides whether the scope is
    // made.
    auto task = queuedUnder(isLocalCall(options), NetworkAccess::writes, [&] {
        return updateValuesAsync(*request.map, *request.whereSql,
                                 request.whereArgs.value_or(SqlArgs{}), options);
    });
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveClear(NodeCall call, CallOptions options)
{
    // The body is required but whereSql inside it is not. When it is absent there is no check and
    // no scope, and clearAsync receives nullopt.
    const ClearTableRequest request = ClearTableRequest::fromJson(*call.body);
    auto check = conditionRefusal(request.whereSql, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    auto task = queuedUnder(request.whereSql && isLocalCall(options), NetworkAccess::writes, [&] {
        return clearAsync(request.whereSql, request.whereArgs.value_or(SqlArgs{}), options);
    });
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveFilterList(NodeCall call, CallOptions options)
{
    AnyListFilter filter = AnyListFilter::fromJson(*call.body, bodyReader());
    // The builders check every name; the condition they make is then
    // checked like any other, which keeps secret columns out of filters.
    std::optional<QString> condition;
    // The query is built here only to learn its condition. A name the builders reject throws and
    // is answered as a failure before anything is queued.
    try {
        condition = filterQuery(filter).whereSql;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
    auto check = conditionRefusal(condition, options);
    const auto refused = co_await check;
    if (refused)
        co_return *refused;
    // doFilterList gets the filter itself, not the condition text. The filter may be moved only
    // now, because filterQuery had to read it first.
    auto task = queuedUnder(condition && isLocalCall(options), NetworkAccess::reads,
                            [&] { return caught(doFilterList(std::move(filter), options)); });
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveGetById(NodeCall call, CallOptions options)
{
    // The request carries no whereSql, so neither conditionRefusal nor a network scope is needed.
    // The same holds for the other handlers from here on.
    auto task = getRecordByIdAsync(call.id, call.parentId, options);
    const auto answer = co_await task;
    co_return toJsonResponse<std::any>(
        answer, [this](const std::any &record) { return recordJson(record); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveListByParentId(NodeCall call,
                                                                    CallOptions options)
{
    // On this route call.id holds the parent's id; call.parentId is not read.
    auto task = caught(doListByParentId(call.id, options));
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveListByIds(NodeCall call, CallOptions options)
{
    // requiredIds runs before doListByIds and caught are called, so its error is thrown out of the
    // handler and not turned into an answer.
    auto task = caught(doListByIds(requiredIds(call), options));
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveListByParentIds(NodeCall call,
                                                                     CallOptions options)
{
    auto task = caught(doListByParentIds(requiredIds(call), options));
    const auto answer = co_await task;
    co_return toJsonResponse<QList<std::any>>(
        answer, [this](const QList<std::any> &records) { return recordsJson(records); });
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveAdd(NodeCall call, CallOptions options)
{
    auto request = EntityRequest<AnyRecord>::fromJson(*call.body, bodyReader());
    if (!request.entity)
        throw PosError(QStringLiteral("The request needs \"entity\""));
    // abortWhenExists is passed on from the request and decides whether a key conflict aborts or
    // replaces.
    auto task = addRecordAsync(std::move(request.entity->value), request.abortWhenExists, options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveAddList(NodeCall call, CallOptions options)
{
    auto request = EntityListRequest<AnyRecord>::fromJson(*call.body, bodyReader());
    if (!request.entityList)
        throw PosError(QStringLiteral("The request needs \"entityList\""));
    // Only the bare values are handed over; doAddList takes no conflict choice, unlike the single
    // add.
    auto task = caught(doAddList(valuesOf(std::move(*request.entityList)), options));
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveUpdate(NodeCall call, CallOptions options)
{
    // The body is the record itself, without the "entity" wrapper that serveAdd expects. A reader
    // failure here is raised, since no try surrounds it.
    std::any record = m_codec.registeredReader()(*call.body);
    // The ids come from the call, apart from whatever ids the record holds.
    auto task = updateRecordAsync(std::move(record), call.id, call.parentId, options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveRemoveById(NodeCall call, CallOptions options)
{
    auto task = removeByIdAsync(call.id, call.parentId, options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveRemoveByParentId(NodeCall call,
                                                                      CallOptions options)
{
    // As in serveListByParentId, call.id is the parent's id.
    auto task = removeByParentIdAsync(call.id, options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_countJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveCommonActionMap(NodeCall call,
                                                                     CallOptions options)
{
    // The action's name comes from the call and the whole body is read as its MapRequest. The
    // reply is already JSON, so it passes through unchanged.
    auto task = commonActionMapAsync(call.actionCode, MapRequest::fromJson(*call.body), options);
    const auto answer = co_await task;
    co_return toJsonResponse(answer, s_sameJson);
}

QCoro::Task<ApiResponse<Json>> GenericDataCore::serveCommonActionMapList(NodeCall call,
                                                                         CallOptions options)
{
    auto task =
        commonActionMapListAsync(call.actionCode, MapRequest::fromJson(*call.body), options);
    const auto answer = co_await task;
    // The action answers a list of JSON values here, so they are gathered into one array.
    co_return toJsonResponse(answer, s_jsonList);
}
