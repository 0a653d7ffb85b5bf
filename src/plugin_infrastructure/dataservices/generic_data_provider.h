#pragma once

// The per-table data service. A table service derives from
// GenericDataProvider<Record>, adds only its own queries, declares
// `extern template class GenericDataProvider<Record>;` in its header and
// instantiates it in its own .cpp, so that this template is compiled once per
// table.

#include "common/api_response.h"
#include "startup/infra_global.h"
#include "common/json.h"
#include "common/pos_error.h"
#include "data/common/list_filter.h"
#include "data/common/record_base.h"
#include "dataservices/custom_action_handler.h"
#include "dataservices/data_service_base.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/model/clear_table_request.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/entity_list_request.h"
#include "dataservices/model/entity_request.h"
#include "dataservices/model/ids_request.h"
#include "dataservices/model/list_json.h"
#include "dataservices/model/map_request.h"
#include "dataservices/model/pager_request.h"
#include "dataservices/model/sql_statement_request.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// The named parts of a page read; a page index counts from 0.
struct PageQueryArgs {
    qint64 pageIndex = 0;
    qint64 pageItems = 20;
    std::optional<QString> whereSql = std::nullopt;
    std::optional<QStringList> columns = std::nullopt;
    SqlArgs whereArgs = {};
    std::optional<QString> orderBy = std::nullopt;
};

namespace GenericDataProviderDetail {

// Runs a task and turns any failure it raises into a "1001" answer.
template<typename P> QCoro::Task<ApiResponse<P>> caught(QCoro::Task<ApiResponse<P>> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<P>::failure(e);
    }
}

template<typename P>
ApiResponse<Json> toJsonResponse(const ApiResponse<P> &answer,
                                 const std::function<Json(const P &)> &writer)
{
    ApiResponse<Json> json{answer.code, answer.message, std::nullopt};
    if (answer.data)
        json.data = writer(*answer.data);
    return json;
}

// Counts arrive wrapped as {"data": n}.
int readCount(const Json &wrapped);
Json sameJson(const Json &json);

} // namespace GenericDataProviderDetail

template<TableRecord T> class GenericDataProvider : public DataServiceBase {
public:
    using Record = T;

    GenericDataProvider() = default;
    GenericDataProvider(const GenericDataProvider &) = delete;
    GenericDataProvider &operator=(const GenericDataProvider &) = delete;

    // Every operation answers its failures as "1001" with their text, except
    // commonActionAsync and commonActionListAsync, which let them reach the
    // caller. Local writes of rows waiting for upload raise
    // PushDataChangedEvent.

    // Local: on a key conflict abort when abortWhenExists, else replace.
    QCoro::Task<ApiResponse<int>> addAsync(T entity, bool abortWhenExists = false,
                                           CallOptions call = {});
    QCoro::Task<ApiResponse<int>> addListAsync(QList<T> entities, CallOptions call = {});
    QCoro::Task<ApiResponse<int>> updateAsync(T entity, QString id,
                                              std::optional<QString> parentId = std::nullopt,
                                              CallOptions call = {});
    // values: column name → new value.
    QCoro::Task<ApiResponse<int>> updateValuesAsync(Json values, QString whereSql,
                                                    SqlArgs whereArgs = {}, CallOptions call = {});
    QCoro::Task<ApiResponse<int>> removeByIdAsync(QString id,
                                                  std::optional<QString> parentId = std::nullopt,
                                                  CallOptions call = {});
    QCoro::Task<ApiResponse<int>> removeByParentIdAsync(QString parentId, CallOptions call = {});
    // Without whereSql: every row.
    QCoro::Task<ApiResponse<int>> clearAsync(std::optional<QString> whereSql = std::nullopt,
                                             SqlArgs whereArgs = {}, CallOptions call = {});
    // The rows of clearWhere (all without it) are deleted first.
    QCoro::Task<ApiResponse<int>>
    clearAndAddListAsync(QList<T> entities, std::optional<QString> clearWhere = std::nullopt,
                         SqlArgs whereArgs = {}, CallOptions call = {});

    QCoro::Task<ApiResponse<T>>
    getByIdAsync(QString id, std::optional<QString> parentID = std::nullopt, CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> listByIdsAsync(QStringList ids, CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> listByParentIdAsync(QString parentId, CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> listByParentIdsAsync(QStringList parentIds,
                                                            CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> queryListAsync(QueryListArgs args = {},
                                                      CallOptions call = {});
    // Success without data when no row matches.
    // Without whereSql: the first row of the table.
    QCoro::Task<ApiResponse<T>> queryOneAsync(std::optional<QString> whereSql,
                                              std::optional<QStringList> columns = std::nullopt,
                                              SqlArgs whereArgs = {}, CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> queryPageAsync(PageQueryArgs args = {},
                                                      CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> filterListAsync(ListFilter<T> filter, CallOptions call = {});
    QCoro::Task<ApiResponse<QList<T>>> rawQueryListAsync(QString sql, SqlArgs whereArgs = {},
                                                         CallOptions call = {});
    QCoro::Task<ApiResponse<QList<Json>>> rawQueryMapListAsync(QString sql, SqlArgs whereArgs = {},
                                                               CallOptions call = {});
    // Through rawQueryMapListAsync with the default provider type.
    template<typename R>
    QCoro::Task<ApiResponse<QList<R>>> rawQueryDataListAsync(QString sql, SqlArgs whereArgs,
                                                             RecordReader<R> reader);

    // Typed actions with the default provider type. Locally the handler's own
    // data is handed back, and must be an R (a list of R); remotely the reply
    // is read with `reader`. Failures of the request's JSON form, of the
    // reader and a local data value of another kind are raised.
    template<typename R>
    QCoro::Task<ApiResponse<R>> commonActionAsync(QString actionName,
                                                  const ToJsonSerializable &request,
                                                  RecordReader<R> reader);
    template<typename R>
    QCoro::Task<ApiResponse<QList<R>>> commonActionListAsync(QString actionName,
                                                             const ToJsonSerializable &request,
                                                             RecordReader<R> reader);
    QCoro::Task<ApiResponse<Json>> commonActionMapAsync(QString actionName, MapRequest request,
                                                        CallOptions call = {});
    QCoro::Task<ApiResponse<QList<Json>>>
    commonActionMapListAsync(QString actionName, MapRequest request, CallOptions call = {});

    QCoro::Task<ApiResponse<Json>> serveNodeCallAsync(NodeCall call, CallOptions options) override;

    // The registered reader of T; throws PosError when there is none.
    RecordReader<T> getFromJsonMethod() const
    {
        return dataServiceManager().getRegisteredFromJson<T>();
    }

    // Fires PushDataChangedEvent with count when count > 0 and requiresPush.
    void onDataChanged(int count, bool requiresPush) const;

protected:
    // The actions this service answers for other terminals; asked once.
    virtual QList<CustomActionHandler> registerServerNodeActionHandlers() { return {}; }

    // T's table name, and whether the entity waits for upload: its table has
    // a "syncStatus" column and its JSON form holds the integer 1 there.
    static std::pair<QString, bool> _isRequiresPush(const T &entity);

private:
    static bool isLocal(const CallOptions &call)
    {
        return getProviderType(call.providerType) == ProviderTypes::local;
    }
    // Made per call for the type as given, absent counting as config.
    static RestfulDataProvider rest(const CallOptions &call)
    {
        return RestfulDataProvider(call.providerType.value_or(ProviderTypes::config));
    }
    // The service's path, "data-service", then the tail.
    static QString resource(const QString &tail = QString());
    static QString trimmedOrNothing(const std::optional<QString> &text);
    static RecordReader<QList<T>> listReader(RecordReader<T> reader)
    {
        return [reader = std::move(reader)](const Json &wrapped) {
            return ListJson::fromJson<T>(wrapped, reader);
        };
    }

    QCoro::Task<ApiResponse<int>> doAdd(T entity, bool abortWhenExists, CallOptions call);
    QCoro::Task<ApiResponse<int>> doAddList(QList<T> entities, CallOptions call);
    QCoro::Task<ApiResponse<int>> doUpdate(T entity, QString id, std::optional<QString> parentId,
                                           CallOptions call);
    QCoro::Task<ApiResponse<int>> doUpdateValues(Json values, QString whereSql, SqlArgs whereArgs,
                                                 CallOptions call);
    QCoro::Task<ApiResponse<int>> doRemoveById(QString id, std::optional<QString> parentId,
                                               CallOptions call);
    QCoro::Task<ApiResponse<int>> doRemoveByParentId(QString parentId, CallOptions call);
    QCoro::Task<ApiResponse<int>> doClear(std::optional<QString> whereSql, SqlArgs whereArgs,
                                          CallOptions call);
    QCoro::Task<ApiResponse<int>> doClearAndAddList(QList<T> entities,
                                                    std::optional<QString> clearWhere,
                                                    SqlArgs whereArgs, CallOptions call);
    QCoro::Task<ApiResponse<T>> doGetById(QString id, std::optional<QString> parentID,
                                          CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doListByIds(QStringList ids, CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doListByParentId(QString parentId, CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doListByParentIds(QStringList parentIds, CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doQueryList(QueryListArgs args, CallOptions call);
    QCoro::Task<ApiResponse<T>> doQueryOne(std::optional<QString> whereSql,
                                           std::optional<QStringList> columns, SqlArgs whereArgs,
                                           CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doQueryPage(PageQueryArgs args, CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doFilterList(ListFilter<T> filter, CallOptions call);
    QCoro::Task<ApiResponse<QList<T>>> doRawQueryList(QString sql, SqlArgs whereArgs,
                                                      CallOptions call);
    QCoro::Task<ApiResponse<QList<Json>>> doRawQueryMapList(QString sql, SqlArgs whereArgs,
                                                            CallOptions call);
    template<typename R>
    QCoro::Task<ApiResponse<QList<R>>> doRawQueryDataList(QString sql, SqlArgs whereArgs,
                                                          RecordReader<R> reader);
    QCoro::Task<ApiResponse<Json>> doCommonActionMap(QString actionName, MapRequest request,
                                                     CallOptions call);
    QCoro::Task<ApiResponse<QList<Json>>>
    doCommonActionMapList(QString actionName, MapRequest request, CallOptions call);
    template<typename R>
    QCoro::Task<ApiResponse<R>> doCommonAction(QString actionName, MapRequest request,
                                               RecordReader<R> reader);
    template<typename R>
    QCoro::Task<ApiResponse<QList<R>>> doCommonActionList(QString actionName, MapRequest request,
                                                          RecordReader<R> reader);

    // The statement parts of a filter: its conditions joined with AND (no
    // WHERE without one), its order, and a limit only beside an offset.
    static QueryListArgs filterQuery(const ListFilter<T> &filter);

    // The guarded path of the node's routes: a statement from another
    // terminal runs on the local database only through the provider's guard;
    // a condition is checked by it first. Other provider types pass the text
    // on unchanged.
    QCoro::Task<ApiResponse<QList<Json>>> guardedRawRows(QString sql, SqlArgs whereArgs,
                                                         CallOptions call);
    // The refusal of a condition as the reply, or nothing when it may run.
    QCoro::Task<std::optional<ApiResponse<Json>>> conditionRefusal(std::optional<QString> condition,
                                                                   CallOptions call);

    void _initializeServerNodeActions();
    QCoro::Task<ApiResponse<ActionData>> _handleAction(QString actionName, MapRequest request);
    static QCoro::Task<ApiResponse<ActionData>> runHandler(CustomActionHandler handler,
                                                           Json requestMap);

    QList<CustomActionHandler> m_actions;
};

// ---- public operations: each answers its failures ----

template<TableRecord T>
QCoro::Task<ApiResponse<Json>> GenericDataProvider<T>::serveNodeCallAsync(NodeCall call,
                                                                          CallOptions options)
{
    using GenericDataProviderDetail::toJsonResponse;
    const std::function<Json(const T &)> recordJson = [](const T &record) {
        return record.toJson();
    };
    const std::function<Json(const QList<T> &)> listJson = [](const QList<T> &records) {
        return ListJson::toJson<T>(records);
    };
    const std::function<Json(const int &)> countJson = [](const int &count) { return Json(count); };
    const std::function<Json(const Json &)> sameJson = [](const Json &json) { return json; };
    const std::function<Json(const QList<Json> &)> jsonList = [](const QList<Json> &list) {
        Json array = Json::array();
        for (const Json &item : list)
            array.push_back(item);
        return array;
    };
    if (!call.body && call.operation != NodeOperation::getById &&
        call.operation != NodeOperation::listByParentId &&
        call.operation != NodeOperation::queryOne && call.operation != NodeOperation::queryList &&
        call.operation != NodeOperation::removeById &&
        call.operation != NodeOperation::removeByParentId)
        throw PosError(QStringLiteral("The request needs a body"));
    const auto requiredIds = [&call]() {
        const auto ids = IdsRequest::fromJson(*call.body).ids;
        if (!ids)
            throw PosError(QStringLiteral("The request needs \"ids\""));
        return *ids;
    };
    switch (call.operation) {
    case NodeOperation::rawQueryMapList:
    case NodeOperation::rawQueryList: {
        const SqlStatementRequest request = SqlStatementRequest::fromJson(*call.body);
        if (!request.sql)
            throw PosError(QStringLiteral("The request needs \"sql\""));
        auto task = guardedRawRows(*request.sql, request.whereArgs.value_or(SqlArgs{}), options);
        const auto answer = co_await task;
        if (call.operation == NodeOperation::rawQueryMapList || !answer.isSuccess())
            co_return toJsonResponse(answer, jsonList);
        // Rows of the table go through its reader, as the local read does.
        const RecordReader<T> reader = getFromJsonMethod();
        QList<T> records;
        try {
            for (const Json &row : answer.data.value_or(QList<Json>{}))
                records.append(reader(row));
        } catch (const std::exception &e) {
            co_return ApiResponse<Json>::failure(e);
        }
        co_return ApiResponse<Json>::success(ListJson::toJson<T>(records));
    }
    case NodeOperation::queryOne:
    case NodeOperation::queryList: {
        const ConditionRequest request =
            call.body ? ConditionRequest::fromJson(*call.body) : ConditionRequest{};
        auto check = conditionRefusal(request.whereSql, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        if (call.operation == NodeOperation::queryOne) {
            auto task = queryOneAsync(request.whereSql, request.columns,
                                      request.whereArgs.value_or(SqlArgs{}), options);
            const auto answer = co_await task;
            co_return toJsonResponse(answer, recordJson);
        }
        auto task = queryListAsync({.columns = request.columns,
                                    .whereArgs = request.whereArgs.value_or(SqlArgs{}),
                                    .whereSql = request.whereSql},
                                   options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::queryPage: {
        const PagerRequest request = PagerRequest::fromJson(*call.body);
        auto check = conditionRefusal(request.whereSql, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        auto task = queryPageAsync({.pageIndex = request.pageIndex.value_or(0),
                                    .pageItems = request.pageItems.value_or(20),
                                    .whereSql = request.whereSql,
                                    .columns = request.columns,
                                    .whereArgs = request.whereArgs.value_or(SqlArgs{}),
                                    .orderBy = request.orderBy},
                                   options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::clearAndAddList: {
        auto request = EntityListRequest<T>::fromJson(*call.body, getFromJsonMethod());
        if (!request.entityList)
            throw PosError(QStringLiteral("The request needs \"entityList\""));
        auto check = conditionRefusal(request.whereSql, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        auto task = clearAndAddListAsync(std::move(*request.entityList), request.whereSql,
                                         request.whereArgs.value_or(SqlArgs{}), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::updateValues: {
        const MapRequest request = MapRequest::fromJson(*call.body);
        if (!request.map)
            throw PosError(QStringLiteral("The request needs \"map\""));
        if (!request.whereSql)
            throw PosError(QStringLiteral("The request needs \"whereSql\""));
        auto check = conditionRefusal(request.whereSql, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        auto task = updateValuesAsync(*request.map, *request.whereSql,
                                      request.whereArgs.value_or(SqlArgs{}), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::clear: {
        const ClearTableRequest request = ClearTableRequest::fromJson(*call.body);
        auto check = conditionRefusal(request.whereSql, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        auto task = clearAsync(request.whereSql, request.whereArgs.value_or(SqlArgs{}), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::filterList: {
        ListFilter<T> filter = ListFilter<T>::fromJson(*call.body, getFromJsonMethod());
        // The builders check every name; the condition they make is then
        // checked like any other, which keeps secret columns out of filters.
        std::optional<QString> condition;
        try {
            condition = filterQuery(filter).whereSql;
        } catch (const std::exception &e) {
            co_return ApiResponse<Json>::failure(e);
        }
        auto check = conditionRefusal(condition, options);
        const auto refused = co_await check;
        if (refused)
            co_return *refused;
        auto task = filterListAsync(std::move(filter), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::getById: {
        auto task = getByIdAsync(call.id, call.parentId, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, recordJson);
    }
    case NodeOperation::listByParentId: {
        auto task = listByParentIdAsync(call.id, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::listByIds: {
        auto task = listByIdsAsync(requiredIds(), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::listByParentIds: {
        auto task = listByParentIdsAsync(requiredIds(), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, listJson);
    }
    case NodeOperation::add: {
        auto request = EntityRequest<T>::fromJson(*call.body, getFromJsonMethod());
        if (!request.entity)
            throw PosError(QStringLiteral("The request needs \"entity\""));
        auto task = addAsync(*request.entity, request.abortWhenExists, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::addList: {
        auto request = EntityListRequest<T>::fromJson(*call.body, getFromJsonMethod());
        if (!request.entityList)
            throw PosError(QStringLiteral("The request needs \"entityList\""));
        auto task = addListAsync(*request.entityList, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::update: {
        T entity = getFromJsonMethod()(*call.body);
        auto task = updateAsync(std::move(entity), call.id, call.parentId, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::removeById: {
        auto task = removeByIdAsync(call.id, call.parentId, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::removeByParentId: {
        auto task = removeByParentIdAsync(call.id, options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, countJson);
    }
    case NodeOperation::commonActionMap: {
        auto task =
            commonActionMapAsync(call.actionCode, MapRequest::fromJson(*call.body), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, sameJson);
    }
    case NodeOperation::commonActionMapList: {
        auto task =
            commonActionMapListAsync(call.actionCode, MapRequest::fromJson(*call.body), options);
        const auto answer = co_await task;
        co_return toJsonResponse(answer, jsonList);
    }
    }
    throw PosError(QStringLiteral("Unknown node operation"));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::addAsync(T entity, bool abortWhenExists,
                                                               CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doAdd(std::move(entity), abortWhenExists, std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::addListAsync(QList<T> entities,
                                                                   CallOptions call)
{
    return GenericDataProviderDetail::caught(doAddList(std::move(entities), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::updateAsync(T entity, QString id,
                                                                  std::optional<QString> parentId,
                                                                  CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doUpdate(std::move(entity), std::move(id), std::move(parentId), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>>
GenericDataProvider<T>::updateValuesAsync(Json values, QString whereSql, SqlArgs whereArgs,
                                          CallOptions call)
{
    return GenericDataProviderDetail::caught(doUpdateValues(std::move(values), std::move(whereSql),
                                                            std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>>
GenericDataProvider<T>::removeByIdAsync(QString id, std::optional<QString> parentId,
                                        CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doRemoveById(std::move(id), std::move(parentId), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::removeByParentIdAsync(QString parentId,
                                                                            CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doRemoveByParentId(std::move(parentId), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::clearAsync(std::optional<QString> whereSql,
                                                                 SqlArgs whereArgs,
                                                                 CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doClear(std::move(whereSql), std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>>
GenericDataProvider<T>::clearAndAddListAsync(QList<T> entities, std::optional<QString> clearWhere,
                                             SqlArgs whereArgs, CallOptions call)
{
    return GenericDataProviderDetail::caught(doClearAndAddList(
        std::move(entities), std::move(clearWhere), std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<T>>
GenericDataProvider<T>::getByIdAsync(QString id, std::optional<QString> parentID, CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doGetById(std::move(id), std::move(parentID), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::listByIdsAsync(QStringList ids,
                                                                          CallOptions call)
{
    return GenericDataProviderDetail::caught(doListByIds(std::move(ids), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::listByParentIdAsync(QString parentId,
                                                                               CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doListByParentId(std::move(parentId), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>>
GenericDataProvider<T>::listByParentIdsAsync(QStringList parentIds, CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doListByParentIds(std::move(parentIds), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::queryListAsync(QueryListArgs args,
                                                                          CallOptions call)
{
    return GenericDataProviderDetail::caught(doQueryList(std::move(args), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<T>>
GenericDataProvider<T>::queryOneAsync(std::optional<QString> whereSql,
                                      std::optional<QStringList> columns, SqlArgs whereArgs,
                                      CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doQueryOne(std::move(whereSql), std::move(columns), std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::queryPageAsync(PageQueryArgs args,
                                                                          CallOptions call)
{
    return GenericDataProviderDetail::caught(doQueryPage(std::move(args), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::filterListAsync(ListFilter<T> filter,
                                                                           CallOptions call)
{
    return GenericDataProviderDetail::caught(doFilterList(std::move(filter), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>>
GenericDataProvider<T>::rawQueryListAsync(QString sql, SqlArgs whereArgs, CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doRawQueryList(std::move(sql), std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<Json>>>
GenericDataProvider<T>::rawQueryMapListAsync(QString sql, SqlArgs whereArgs, CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doRawQueryMapList(std::move(sql), std::move(whereArgs), std::move(call)));
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<QList<R>>>
GenericDataProvider<T>::rawQueryDataListAsync(QString sql, SqlArgs whereArgs,
                                              RecordReader<R> reader)
{
    return GenericDataProviderDetail::caught(
        doRawQueryDataList<R>(std::move(sql), std::move(whereArgs), std::move(reader)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<Json>> GenericDataProvider<T>::commonActionMapAsync(QString actionName,
                                                                            MapRequest request,
                                                                            CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doCommonActionMap(std::move(actionName), std::move(request), std::move(call)));
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<Json>>>
GenericDataProvider<T>::commonActionMapListAsync(QString actionName, MapRequest request,
                                                 CallOptions call)
{
    return GenericDataProviderDetail::caught(
        doCommonActionMapList(std::move(actionName), std::move(request), std::move(call)));
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<R>>
GenericDataProvider<T>::commonActionAsync(QString actionName, const ToJsonSerializable &request,
                                          RecordReader<R> reader)
{
    // The JSON form is made before the call starts, so its failure reaches the caller.
    MapRequest mapRequest;
    mapRequest.map = request.toJson();
    return doCommonAction<R>(std::move(actionName), std::move(mapRequest), std::move(reader));
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<QList<R>>>
GenericDataProvider<T>::commonActionListAsync(QString actionName, const ToJsonSerializable &request,
                                              RecordReader<R> reader)
{
    MapRequest mapRequest;
    mapRequest.map = request.toJson();
    return doCommonActionList<R>(std::move(actionName), std::move(mapRequest), std::move(reader));
}

template<TableRecord T>
void GenericDataProvider<T>::onDataChanged(int count, bool requiresPush) const
{
    if (count > 0 && requiresPush)
        EventBusUtil::fire(PushDataChangedEvent(count));
}

template<TableRecord T>
std::pair<QString, bool> GenericDataProvider<T>::_isRequiresPush(const T &entity)
{
    const TableDefine define = entity.getTableDefine();
    if (!define.findColumn(QStringLiteral("syncStatus")))
        return {define.tableName, false};
    const Json json = entity.toJson();
    const auto it = json.find("syncStatus");
    const bool waiting = it != json.end() && PosJson::toInt64(*it) == 1;
    return {define.tableName, waiting};
}

template<TableRecord T> QString GenericDataProvider<T>::resource(const QString &tail)
{
    QString path =
        dataServiceManager().getRegisteredDataServiceName<T>() + QStringLiteral("/data-service");
    if (!tail.isEmpty())
        path += QLatin1Char('/') + tail;
    return path;
}

template<TableRecord T>
QString GenericDataProvider<T>::trimmedOrNothing(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

// ---- the operations ----

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doAdd(T entity, bool abortWhenExists,
                                                            CallOptions call)
{
    if (isLocal(call)) {
        const bool requiresPush = _isRequiresPush(entity).second;
        auto task = dbDataProvider().add<T>(std::move(entity), abortWhenExists
                                                                   ? ConflictAlgorithm::abort
                                                                   : ConflictAlgorithm::replace);
        const int written = co_await task;
        onDataChanged(written, written > 0 && requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    EntityRequest<T> request;
    request.entity = std::move(entity);
    request.abortWhenExists = abortWhenExists;
    auto task = rest(call).template addOneAsync<int>(
        resource(), request, &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doAddList(QList<T> entities, CallOptions call)
{
    if (isLocal(call)) {
        if (entities.isEmpty())
            co_return ApiResponse<int>::success(0);
        const bool requiresPush = _isRequiresPush(entities.first()).second;
        auto task = dbDataProvider().addList<T>(std::move(entities));
        const int written = co_await task;
        onDataChanged(written, requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    EntityListRequest<T> request;
    request.entityList = std::move(entities);
    auto task =
        rest(call).template addOneAsync<int>(resource(QStringLiteral("list")), request,
                                             &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doUpdate(T entity, QString id,
                                                               std::optional<QString> parentId,
                                                               CallOptions call)
{
    if (isLocal(call)) {
        const bool requiresPush = _isRequiresPush(entity).second;
        auto task =
            dbDataProvider().update<T>(std::move(entity), std::move(id), std::move(parentId));
        const int changed = co_await task;
        onDataChanged(changed, requiresPush);
        co_return ApiResponse<int>::success(changed);
    }
    const QString parent = trimmedOrNothing(parentId);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    auto task = rest(call).template updateOneAsync<int>(
        path, id, entity, &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doUpdateValues(Json values, QString whereSql,
                                                                     SqlArgs whereArgs,
                                                                     CallOptions call)
{
    if (isLocal(call)) {
        const auto status = values.is_object() && values.contains("syncStatus")
                                ? PosJson::toInt64(values.at("syncStatus"))
                                : std::nullopt;
        const bool requiresPush = status == 1 || status == 3;
        auto task = dbDataProvider().updateValues<T>(std::move(values), std::move(whereSql),
                                                     std::move(whereArgs));
        const int changed = co_await task;
        onDataChanged(changed, requiresPush);
        co_return ApiResponse<int>::success(changed);
    }
    MapRequest request;
    request.map = std::move(values);
    request.whereSql = std::move(whereSql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).template updateValuesAsync<int>(
        resource(QStringLiteral("partial/values/field")), request,
        &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>>
GenericDataProvider<T>::doRemoveById(QString id, std::optional<QString> parentId, CallOptions call)
{
    if (isLocal(call)) {
        auto task = dbDataProvider().removeById<T>(std::move(id), std::move(parentId));
        co_return ApiResponse<int>::success(co_await task);
    }
    const QString parent = trimmedOrNothing(parentId);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    auto task = rest(call).template removeOneAsync<int>(
        path, id, &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doRemoveByParentId(QString parentId,
                                                                         CallOptions call)
{
    if (isLocal(call)) {
        auto task = dbDataProvider().removeByParentId<T>(std::move(parentId));
        co_return ApiResponse<int>::success(co_await task);
    }
    auto task = rest(call).template removeOneAsync<int>(
        resource(QStringLiteral("parents")), parentId, &GenericDataProviderDetail::readCount,
        call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>> GenericDataProvider<T>::doClear(std::optional<QString> whereSql,
                                                              SqlArgs whereArgs, CallOptions call)
{
    const QString tableName = dataServiceManager().getRegisteredDataTableName<T>();
    if (tableName.isEmpty())
        co_return ApiResponse<int>::failure(QStringLiteral("Table name is empty."));
    if (isLocal(call)) {
        auto task = dbDataProvider().clear(tableName, std::move(whereSql), std::move(whereArgs));
        co_return ApiResponse<int>::success(co_await task);
    }
    ClearTableRequest request;
    request.whereSql = std::move(whereSql);
    request.whereArgs = std::move(whereArgs);
    auto task =
        rest(call).template addOneAsync<int>(resource(QStringLiteral("clear")), request,
                                             &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<int>>
GenericDataProvider<T>::doClearAndAddList(QList<T> entities, std::optional<QString> clearWhere,
                                          SqlArgs whereArgs, CallOptions call)
{
    if (isLocal(call)) {
        // An empty list still clears.
        const bool requiresPush = !entities.isEmpty() && _isRequiresPush(entities.first()).second;
        auto task = dbDataProvider().clearAndAddList<T>(std::move(entities), std::move(clearWhere),
                                                        std::move(whereArgs));
        const int written = co_await task;
        onDataChanged(written, requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    EntityListRequest<T> request;
    request.entityList = std::move(entities);
    request.whereSql = std::move(clearWhere);
    request.whereArgs = std::move(whereArgs);
    auto task =
        rest(call).template addOneAsync<int>(resource(QStringLiteral("clear-and-list")), request,
                                             &GenericDataProviderDetail::readCount, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<T>>
GenericDataProvider<T>::doGetById(QString id, std::optional<QString> parentID, CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task =
            dbDataProvider().getById<T>(std::move(id), std::move(parentID), std::move(reader));
        co_return ApiResponse<T>::success(co_await task);
    }
    const QString parent = trimmedOrNothing(parentID);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    auto task = rest(call).template getOneAsync<T>(path, id, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doListByIds(QStringList ids,
                                                                       CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().listByIds<T>(std::move(ids), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    IdsRequest request;
    request.ids = std::move(ids);
    auto task = rest(call).template listQueryAsync<T>(resource(QStringLiteral("list/query-list")),
                                                      request, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doListByParentId(QString parentId,
                                                                            CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().listByParentId<T>(std::move(parentId), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    auto task = rest(call).template listAllAsync<T>(
        resource(QStringLiteral("parents/") + parentId.trimmed()), std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doListByParentIds(QStringList parentIds,
                                                                             CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().listByParentIds<T>(std::move(parentIds), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    IdsRequest request;
    request.ids = std::move(parentIds);
    auto task =
        rest(call).template listQueryAsync<T>(resource(QStringLiteral("parents-list/query-list")),
                                              request, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doQueryList(QueryListArgs args,
                                                                       CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().queryListAsync<T>(std::move(args), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    ConditionRequest request;
    request.whereSql = std::move(args.whereSql);
    request.columns = std::move(args.columns);
    request.whereArgs = std::move(args.whereArgs);
    auto task =
        rest(call).template listQueryAsync<T>(resource(QStringLiteral("conditions/query-list")),
                                              request, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<T>> GenericDataProvider<T>::doQueryOne(std::optional<QString> whereSql,
                                                               std::optional<QStringList> columns,
                                                               SqlArgs whereArgs, CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().queryListAsync<T>({.columns = std::move(columns),
                                                        .whereArgs = std::move(whereArgs),
                                                        .whereSql = std::move(whereSql)},
                                                       std::move(reader));
        const QList<T> rows = co_await task;
        if (rows.isEmpty())
            co_return ApiResponse<T>::success();
        co_return ApiResponse<T>::success(rows.first());
    }
    ConditionRequest request;
    request.whereSql = std::move(whereSql);
    request.columns = std::move(columns);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).template queryOneAsync<T>(
        resource(QStringLiteral("condition/query-one")), request, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doQueryPage(PageQueryArgs args,
                                                                       CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().queryPageAsync<T>(
            std::move(args.columns), std::move(args.whereArgs), std::move(args.whereSql),
            args.pageIndex, args.pageItems, std::move(args.orderBy), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    PagerRequest request;
    request.pageIndex = args.pageIndex;
    request.pageItems = args.pageItems;
    request.whereSql = std::move(args.whereSql);
    request.columns = std::move(args.columns);
    request.whereArgs = std::move(args.whereArgs);
    request.orderBy = std::move(args.orderBy);
    // Sent as it is: a page path gets no "query-list" completion, and the
    // page comes back as a plain list.
    auto task = rest(call).template addOneAsync<QList<T>>(
        resource(QStringLiteral("condition/query-pager")), request, listReader(std::move(reader)),
        call.headers);
    co_return co_await task;
}

template<TableRecord T>
QueryListArgs GenericDataProvider<T>::filterQuery(const ListFilter<T> &filter)
{
    QueryListArgs args;
    args.whereSql = SqlStatementBuilder::joinConditions(filter.buildWhereConditions());
    args.whereArgs = filter.buildWhereArgs();
    args.orderBy = filter.buildOrderBy();
    const auto [limit, offset] = filter.buildLimitOffset();
    if (limit && offset) {
        args.limit = limit;
        args.offset = offset;
    }
    return args;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>> GenericDataProvider<T>::doFilterList(ListFilter<T> filter,
                                                                        CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().queryListAsync<T>(filterQuery(filter), std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    auto task = rest(call).template listQueryAsync<T>(resource(QStringLiteral("filter/query-list")),
                                                      filter, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<T>>>
GenericDataProvider<T>::doRawQueryList(QString sql, SqlArgs whereArgs, CallOptions call)
{
    RecordReader<T> reader = getFromJsonMethod();
    if (isLocal(call)) {
        auto task = dbDataProvider().rawQueryEntity<T>(std::move(sql), std::move(whereArgs),
                                                       std::move(reader));
        co_return ApiResponse<QList<T>>::success(co_await task);
    }
    SqlStatementRequest request;
    request.sql = std::move(sql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).template listQueryAsync<T>(resource(QStringLiteral("raw/query-list")),
                                                      request, std::move(reader), call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<Json>>>
GenericDataProvider<T>::doRawQueryMapList(QString sql, SqlArgs whereArgs, CallOptions call)
{
    if (isLocal(call)) {
        auto task = dbDataProvider().rawQuery(std::move(sql), std::move(whereArgs));
        co_return ApiResponse<QList<Json>>::success(co_await task);
    }
    SqlStatementRequest request;
    request.sql = std::move(sql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).template listQueryAsync<Json>(
        resource(QStringLiteral("map/query-list")), request, &GenericDataProviderDetail::sameJson,
        call.headers);
    co_return co_await task;
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<QList<R>>>
GenericDataProvider<T>::doRawQueryDataList(QString sql, SqlArgs whereArgs, RecordReader<R> reader)
{
    auto task = rawQueryMapListAsync(std::move(sql), std::move(whereArgs));
    const ApiResponse<QList<Json>> rows = co_await task;
    if (!rows.isSuccess())
        co_return ApiResponse<QList<R>>::failure(rows.message);
    if (!rows.data)
        co_return ApiResponse<QList<R>>::success();
    QList<R> records;
    records.reserve(rows.data->size());
    for (const Json &row : *rows.data)
        records.append(reader(row));
    co_return ApiResponse<QList<R>>::success(std::move(records));
}

// ---- the guarded path of the node's routes ----

template<TableRecord T>
QCoro::Task<ApiResponse<QList<Json>>>
GenericDataProvider<T>::guardedRawRows(QString sql, SqlArgs whereArgs, CallOptions call)
{
    if (!isLocal(call)) {
        auto task = rawQueryMapListAsync(std::move(sql), std::move(whereArgs), std::move(call));
        co_return co_await task;
    }
    try {
        auto task = dbDataProvider().guardedRawQuery(std::move(sql), std::move(whereArgs));
        co_return ApiResponse<QList<Json>>::success(co_await task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<Json>>::failure(e);
    }
}

template<TableRecord T>
QCoro::Task<std::optional<ApiResponse<Json>>>
GenericDataProvider<T>::conditionRefusal(std::optional<QString> condition, CallOptions call)
{
    if (!condition || !isLocal(call))
        co_return std::nullopt;
    try {
        auto task = dbDataProvider().template checkGuardedCondition<T>(std::move(*condition));
        co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
    co_return std::nullopt;
}

// ---- actions ----

template<TableRecord T> void GenericDataProvider<T>::_initializeServerNodeActions()
{
    if (m_actions.isEmpty())
        m_actions.append(registerServerNodeActionHandlers());
}

template<TableRecord T>
QCoro::Task<ApiResponse<ActionData>> GenericDataProvider<T>::_handleAction(QString actionName,
                                                                           MapRequest request)
{
    _initializeServerNodeActions();
    for (const CustomActionHandler &handler : std::as_const(m_actions)) {
        if (handler.actionName != actionName)
            continue;
        if (!request.map)
            co_return ApiResponse<ActionData>::failure(
                QStringLiteral("the request of action %1 has no map").arg(actionName));
        // A copy: the handler runs while other calls may use the list.
        auto task = GenericDataProviderDetail::caught(runHandler(handler, std::move(*request.map)));
        co_return co_await task;
    }
    co_return ApiResponse<ActionData>::failure(QStringLiteral("Exception: Action ") + actionName +
                                               QStringLiteral(" not registered"));
}

template<TableRecord T>
QCoro::Task<ApiResponse<ActionData>> GenericDataProvider<T>::runHandler(CustomActionHandler handler,
                                                                        Json requestMap)
{
    CustomActionHandler::Request converted = handler.requestConverter(requestMap);
    auto task = handler.actionHandler(std::move(converted));
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<Json>>
GenericDataProvider<T>::doCommonActionMap(QString actionName, MapRequest request, CallOptions call)
{
    if (isLocal(call)) {
        auto task = _handleAction(actionName, std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<Json>::failure(answer.message);
        if (!answer.data)
            throw PosError(QStringLiteral("the action %1 answered no data").arg(actionName));
        if (answer.data->isList())
            throw PosError(QStringLiteral("the action %1 answered a list").arg(actionName));
        co_return ApiResponse<Json>::success(answer.data->toJson());
    }
    auto task = rest(call).template addOneAsync<Json>(
        resource(QStringLiteral("common-actions/") + actionName.trimmed()), request,
        &GenericDataProviderDetail::sameJson, call.headers);
    co_return co_await task;
}

template<TableRecord T>
QCoro::Task<ApiResponse<QList<Json>>>
GenericDataProvider<T>::doCommonActionMapList(QString actionName, MapRequest request,
                                              CallOptions call)
{
    if (isLocal(call)) {
        auto task = _handleAction(actionName, std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<QList<Json>>::failure(answer.message);
        QList<Json> rows;
        if (answer.data) {
            if (!answer.data->isList())
                throw PosError(QStringLiteral("the action %1 answered no list").arg(actionName));
            for (const Json &row : answer.data->toJson())
                rows.append(row);
        }
        co_return ApiResponse<QList<Json>>::success(std::move(rows));
    }
    RecordReader<Json> same = &GenericDataProviderDetail::sameJson;
    auto task = rest(call).template addOneAsync<QList<Json>>(
        resource(QStringLiteral("common-action-lists/") + actionName.trimmed()), request,
        [same](const Json &wrapped) { return ListJson::fromJson<Json>(wrapped, same); },
        call.headers);
    co_return co_await task;
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<R>> GenericDataProvider<T>::doCommonAction(QString actionName,
                                                                   MapRequest request,
                                                                   RecordReader<R> reader)
{
    if (isLocal({})) {
        auto task = _handleAction(std::move(actionName), std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<R>::failure(answer.message);
        if (!answer.data)
            co_return ApiResponse<R>::success();
        co_return ApiResponse<R>::success(answer.data->template as<R>());
    }
    auto task = commonActionMapAsync(std::move(actionName), std::move(request));
    const ApiResponse<Json> answer = co_await task;
    if (!answer.isSuccess())
        co_return ApiResponse<R>::failure(answer.message);
    if (!answer.data)
        co_return ApiResponse<R>::success();
    co_return ApiResponse<R>::success(reader(*answer.data));
}

template<TableRecord T>
template<typename R>
QCoro::Task<ApiResponse<QList<R>>>
GenericDataProvider<T>::doCommonActionList(QString actionName, MapRequest request,
                                           RecordReader<R> reader)
{
    if (isLocal({})) {
        auto task = _handleAction(std::move(actionName), std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<QList<R>>::failure(answer.message);
        if (!answer.data)
            co_return ApiResponse<QList<R>>::success();
        co_return ApiResponse<QList<R>>::success(answer.data->template asList<R>());
    }
    auto task = commonActionMapListAsync(std::move(actionName), std::move(request));
    const ApiResponse<QList<Json>> answer = co_await task;
    if (!answer.isSuccess())
        co_return ApiResponse<QList<R>>::failure(answer.message);
    if (!answer.data)
        co_return ApiResponse<QList<R>>::success();
    QList<R> records;
    records.reserve(answer.data->size());
    for (const Json &row : *answer.data)
        records.append(reader(row));
    co_return ApiResponse<QList<R>>::success(std::move(records));
}
