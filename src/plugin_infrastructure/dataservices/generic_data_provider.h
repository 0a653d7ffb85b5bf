#pragma once

// The per-table data service. A table service derives from
// GenericDataProvider<Record> and adds only its own queries. The work is done
// by GenericDataCore, compiled once; this façade only turns records into
// std::any and back, so that a table costs its own queries and little more.

#include "common/api_response.h"
#include "common/json.h"
#include "common/service_locator.h"
#include "data/common/list_filter.h"
#include "data/common/record_base.h"
#include "data/common/record_fields.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/generic_data_core.h"
#include "startup/infra_global.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <memory>
#include <optional>
#include <utility>

namespace GenericDataFacade {

template<typename T> T take(std::any &record)
{
    return std::move(*std::any_cast<T>(&record));
}

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<T>> one(QCoro::Task<ApiResponse<std::any>> task)
{
    ApiResponse<std::any> answer = co_await std::move(task);
    ApiResponse<T> typed{std::move(answer.code), std::move(answer.message), std::nullopt};
    if (answer.data)
        typed.data = take<T>(*answer.data);
    co_return typed;
}

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> many(QCoro::Task<ApiResponse<RecordList>> task)
{
    ApiResponse<RecordList> answer = co_await std::move(task);
    ApiResponse<QList<T>> typed{std::move(answer.code), std::move(answer.message), std::nullopt};
    if (answer.data)
        typed.data = take<QList<T>>(answer.data->list);
    co_return typed;
}

template<typename T> RecordList listOf(QList<T> records)
{
    return RecordList{std::any(std::move(records))};
}

// Reads the rows of a map answer; a reader's failure is answered.
template<typename R>
[[nodiscard]] QCoro::Task<ApiResponse<QList<R>>> rowsAs(QCoro::Task<ApiResponse<QList<Json>>> task,
                                                        RecordReader<R> reader)
{
    try {
        const ApiResponse<QList<Json>> rows = co_await std::move(task);
        if (!rows.isSuccess())
            co_return ApiResponse<QList<R>>::failure(rows.message);
        if (!rows.data)
            co_return ApiResponse<QList<R>>::success();
        QList<R> records;
        records.reserve(rows.data->size());
        for (const Json &row : *rows.data)
            records.append(reader(row));
        co_return ApiResponse<QList<R>>::success(std::move(records));
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<R>>::failure(e);
    }
}

// The typed action calls let their failures reach the caller.
template<typename R>
[[nodiscard]] QCoro::Task<ApiResponse<R>> actionAs(QCoro::Task<ApiResponse<ActionReply>> task,
                                                   RecordReader<R> reader)
{
    ApiResponse<ActionReply> answer = co_await std::move(task);
    if (!answer.isSuccess())
        co_return ApiResponse<R>::failure(answer.message);
    if (!answer.data)
        co_return ApiResponse<R>::success();
    if (answer.data->local)
        co_return ApiResponse<R>::success(answer.data->local->template as<R>());
    co_return ApiResponse<R>::success(reader(answer.data->remote));
}

template<typename R>
[[nodiscard]] QCoro::Task<ApiResponse<QList<R>>>
actionListAs(QCoro::Task<ApiResponse<ActionReply>> task, RecordReader<R> reader)
{
    ApiResponse<ActionReply> answer = co_await std::move(task);
    if (!answer.isSuccess())
        co_return ApiResponse<QList<R>>::failure(answer.message);
    if (!answer.data)
        co_return ApiResponse<QList<R>>::success();
    if (answer.data->local)
        co_return ApiResponse<QList<R>>::success(answer.data->local->template asList<R>());
    QList<R> records;
    records.reserve(qsizetype(answer.data->remote.size()));
    for (const Json &row : answer.data->remote)
        records.append(reader(row));
    co_return ApiResponse<QList<R>>::success(std::move(records));
}

} // namespace GenericDataFacade

template<TableRecord T> class GenericDataProvider : public GenericDataCore {
public:
    using Record = T;

    GenericDataProvider()
        : GenericDataCore(recordCodec())
    {
    }

    // Every operation answers its failures as "1001" with their text, except
    // commonActionAsync and commonActionListAsync, which let them reach the
    // caller. The operations without records of T (updateValuesAsync,
    // removeByIdAsync, removeByParentIdAsync, clearAsync,
    // rawQueryMapListAsync, the map actions) are GenericDataCore's.

    // Local: on a key conflict abort when abortWhenExists, else replace.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> addAsync(T entity, bool abortWhenExists = false,
                                                         CallOptions call = {})
    {
        return addRecordAsync(std::any(std::move(entity)), abortWhenExists, std::move(call));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<int>> addListAsync(QList<T> entities,
                                                             CallOptions call = {})
    {
        return addRecordsAsync(GenericDataFacade::listOf(std::move(entities)), std::move(call));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    updateAsync(T entity, QString id, std::optional<QString> parentId = std::nullopt,
                CallOptions call = {})
    {
        return updateRecordAsync(std::any(std::move(entity)), std::move(id), std::move(parentId),
                                 std::move(call));
    }
    // The rows of clearWhere (all without it) are deleted first.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    clearAndAddListAsync(QList<T> entities, std::optional<QString> clearWhere = std::nullopt,
                         SqlArgs whereArgs = {}, CallOptions call = {})
    {
        return clearAndAddRecordsAsync(GenericDataFacade::listOf(std::move(entities)),
                                       std::move(clearWhere), std::move(whereArgs),
                                       std::move(call));
    }

    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    getByIdAsync(QString id, std::optional<QString> parentID = std::nullopt, CallOptions call = {})
    {
        return GenericDataFacade::one<T>(
            getRecordByIdAsync(std::move(id), std::move(parentID), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> listByIdsAsync(QStringList ids,
                                                                    CallOptions call = {})
    {
        return GenericDataFacade::many<T>(listRecordsByIdsAsync(std::move(ids), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> listByParentIdAsync(QString parentId,
                                                                         CallOptions call = {})
    {
        return GenericDataFacade::many<T>(
            listRecordsByParentIdAsync(std::move(parentId), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> listByParentIdsAsync(QStringList parentIds,
                                                                          CallOptions call = {})
    {
        return GenericDataFacade::many<T>(
            listRecordsByParentIdsAsync(std::move(parentIds), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> queryListAsync(QueryListArgs args = {},
                                                                    CallOptions call = {})
    {
        return GenericDataFacade::many<T>(queryRecordsAsync(std::move(args), std::move(call)));
    }
    // Success without data when no row matches.
    // Without whereSql: the first row of the table.
    [[nodiscard]] QCoro::Task<ApiResponse<T>>
    queryOneAsync(std::optional<QString> whereSql,
                  std::optional<QStringList> columns = std::nullopt, SqlArgs whereArgs = {},
                  CallOptions call = {})
    {
        return GenericDataFacade::one<T>(queryOneRecordAsync(
            std::move(whereSql), std::move(columns), std::move(whereArgs), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> queryPageAsync(PageQueryArgs args = {},
                                                                    CallOptions call = {})
    {
        return GenericDataFacade::many<T>(queryRecordPageAsync(std::move(args), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>> filterListAsync(ListFilter<T> filter,
                                                                     CallOptions call = {})
    {
        AnyListFilter erased;
        if (filter.filter)
            erased.filter = AnyRecord(std::any(std::move(*filter.filter)), &codec());
        erased.customConditions = std::move(filter.customConditions);
        erased.limit = filter.limit;
        erased.offset = filter.offset;
        erased.orderBy = std::move(filter.orderBy);
        return GenericDataFacade::many<T>(filterRecordsAsync(std::move(erased), std::move(call)));
    }
    [[nodiscard]] QCoro::Task<ApiResponse<QList<T>>>
    rawQueryListAsync(QString sql, SqlArgs whereArgs = {}, CallOptions call = {})
    {
        return GenericDataFacade::many<T>(
            rawQueryRecordsAsync(std::move(sql), std::move(whereArgs), std::move(call)));
    }
    // Through rawQueryMapListAsync.
    template<typename R>
    [[nodiscard]] QCoro::Task<ApiResponse<QList<R>>>
    rawQueryDataListAsync(QString sql, SqlArgs whereArgs, RecordReader<R> reader,
                          CallOptions call = {})
    {
        return GenericDataFacade::rowsAs<R>(
            rawQueryMapListAsync(std::move(sql), std::move(whereArgs), std::move(call)),
            std::move(reader));
    }

    // Typed actions with the default provider type. Locally the handler's own
    // data is handed back, and must be an R (a list of R); remotely the reply
    // is read with `reader`. Failures of the request's JSON form, of the
    // reader and a local data value of another kind are raised.
    template<typename R>
    [[nodiscard]] QCoro::Task<ApiResponse<R>>
    commonActionAsync(QString actionName, const ToJsonSerializable &request, RecordReader<R> reader)
    {
        // The JSON form is made before the call starts, so its failure reaches the caller.
        MapRequest mapRequest;
        mapRequest.map = request.toJson();
        return GenericDataFacade::actionAs<R>(
            actionReplyAsync(std::move(actionName), std::move(mapRequest), false),
            std::move(reader));
    }
    template<typename R>
    [[nodiscard]] QCoro::Task<ApiResponse<QList<R>>>
    commonActionListAsync(QString actionName, const ToJsonSerializable &request,
                          RecordReader<R> reader)
    {
        MapRequest mapRequest;
        mapRequest.map = request.toJson();
        return GenericDataFacade::actionListAs<R>(
            actionReplyAsync(std::move(actionName), std::move(mapRequest), true),
            std::move(reader));
    }

    // The registered reader of T; throws PosError when there is none.
    RecordReader<T> getFromJsonMethod() const
    {
        return dataServiceManager().getRegisteredFromJson<T>();
    }

protected:
    // T's table name, and whether the entity waits for upload: its table has
    // a "syncStatus" column and its JSON form holds the integer 1 there.
    static std::pair<QString, bool> _isRequiresPush(const T &entity)
    {
        return requiresPushOf(entity.getTableDefine(), entity.toJson());
    }

private:
    static const RecordCodec &recordCodec()
    {
        static const RecordCodec s_codec{
            .type = typeid(T),
            .typeName = ServiceLocator::typeName(typeid(T)),
            .entityKey = T::entityKey().toLower(),
            .tableDefine = &T::tableDefine,
            .registeredReader =
                [] {
                    return RecordReader<std::any>(
                        [reader = dataServiceManager().getRegisteredFromJson<T>()](
                            const Json &json) { return std::any(reader(json)); });
                },
            .toJson =
                [](const std::any &record) { return std::any_cast<const T &>(record).toJson(); },
            .toRow =
                [](const std::any &record) {
                    return RecordRows::rowJson(std::any_cast<const T &>(record));
                },
            .recordsOf =
                [](RecordList list) {
                    QList<T> records = GenericDataFacade::take<QList<T>>(list.list);
                    QList<std::any> values;
                    values.reserve(records.size());
                    for (T &record : records)
                        values.append(std::any(std::move(record)));
                    return values;
                },
            .listOf =
                [](QList<std::any> values) {
                    QList<T> records;
                    records.reserve(values.size());
                    for (std::any &value : values)
                        records.append(GenericDataFacade::take<T>(value));
                    return RecordList{std::any(std::move(records))};
                },
        };
        return s_codec;
    }
};
