/*
 * Carries out the record operations for any record type, described at run time by a RecordCodec. A
 * public operation passes its arguments to a do... coroutine, wrapped in caught, and list results
 * go through listed to become a RecordList. The do... coroutine asks isLocalCall for the way:
 * either the table access on this machine's database, or a request to a path from resource on a
 * server. Local writes of records or values may end in onDataChanged, which announces rows waiting
 * for upload. Custom actions take the same fork, with _handleAction as their local side.
 */
#include "generic_data_core.h"

#include "common/pos_error.h"
#include "data/common/list_filter.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/model/clear_table_request.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/entity_list_request.h"
#include "dataservices/model/entity_request.h"
#include "dataservices/model/ids_request.h"
#include "dataservices/model/list_json.h"
#include "dataservices/model/pager_request.h"
#include "dataservices/model/sql_statement_request.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "provider/db_table_access.h"
#include "provider/restful_data_provider.h"
#include "provider/sql_statement_builder.h"
#include "startup/infra_global.h"

using GenericDataCoreDetail::caught;

namespace {

// Counts arrive wrapped as {"data": n}.
int readCount(const Json &wrapped)
{
    // A missing "data" and one that is not a number both throw, so a malformed reply is not taken
    // for a count of zero. {"data": 3} gives 3.
    const auto data = wrapped.find("data");
    const std::optional<qint64> count =
        data == wrapped.end() ? std::nullopt : PosJson::toInt64(*data);
    if (!count)
        throw PosError(QStringLiteral("the reply's data is not a count"));
    return int(*count);
}

// The reader for operations whose rows are handed on as plain JSON, where the remote calls still
// ask for a reader.
Json sameJson(const Json &json)
{
    return json;
}

// Made per call for the type as given, absent counting as config.
RestfulDataProvider rest(const CallOptions &call)
{
    return RestfulDataProvider(call.providerType.value_or(ProviderTypes::config));
}

// Absent and blank text both come out empty, so callers need one test to decide whether a parent
// belongs in the path.
QString trimmedOrNothing(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

} // namespace

// The type of the filter's records is known only at run time, so their reader travels in the read
// context and not in the schema.
AnyListFilter AnyListFilter::fromJson(const Json &json, RecordReader<AnyRecord> reader)
{
    return schema().read(json, ReadContext::withReader<AnyRecord>(std::move(reader)));
}

// One schema serves the filter whatever its record type, and is built once. The quoted names are
// the keys of the wire form, so changing one breaks the exchange with a server node.
const RecordSchema<AnyListFilter> &AnyListFilter::schema()
{
    using F = Fields<AnyListFilter>;
    static const RecordSchema<AnyListFilter> s{
        QStringLiteral("ListFilter"),
        {
            F::record("filter", &AnyListFilter::filter).whenPresent(),
            F::recordList("customConditions", &AnyListFilter::customConditions).whenPresent(),
            F::integer("limit", &AnyListFilter::limit),
            F::integer("offset", &AnyListFilter::offset),
            F::text("orderBy", &AnyListFilter::orderBy),
        }};
    return s;
}

GenericDataCore::GenericDataCore(const RecordCodec &codec)
    : m_codec(codec)
{
}

// The call's own provider type goes through getProviderType first, so an absent one is resolved
// there. Only ProviderTypes::local leads to the database; any other type leads to a request.
bool GenericDataCore::isLocalCall(const CallOptions &call) const
{
    return getProviderType(call.providerType) == ProviderTypes::local;
}

// Builds the path of a request. With the registered name sales, resource() gives
// sales/data-service and resource("list") gives sales/data-service/list. The tail is added as it
// is, so callers trim the ids and action names they put into it.
QString GenericDataCore::resource(const QString &tail) const
{
    QString path = dataServiceManager().getRegisteredDataServiceName(m_codec.type) +
                   QStringLiteral("/data-service");
    if (!tail.isEmpty())
        path += QLatin1Char('/') + tail;
    return path;
}

// Makes the reader for request bodies that hold this type's records. The closure owns its copy of
// the record reader but keeps only the codec's address, so the codec must outlive the closure.
RecordReader<AnyRecord> GenericDataCore::bodyReader() const
{
    return [reader = m_codec.registeredReader(), codec = &m_codec](const Json &json) {
        return AnyRecord(reader(json), codec);
    };
}

// Looks the table up in the local database provider by the codec's entity key; empty when no table
// is registered there. Writes answer that with a failure, while reads answer it as if nothing was
// found. The raw queries do not ask, because their SQL names its own tables.
std::optional<TableDefine> GenericDataCore::localDefine() const
{
    return dbDataProvider().defineOf(m_codec.entityKey);
}

QString GenericDataCore::unregisteredText() const
{
    return QStringLiteral("No local table is registered for type ") + m_codec.typeName;
}

// Gives the table's name and whether this row waits for upload. The row waits when the table has a
// syncStatus column and the JSON holds 1 in it: {"syncStatus": 1} gives true, while 0, an absent
// key or a value that is no number gives false.
std::pair<QString, bool> GenericDataCore::requiresPushOf(const TableDefine &define,
                                                         const Json &json)
{
    if (!define.findColumn(QStringLiteral("syncStatus")))
        return {define.tableName, false};
    const auto it = json.find("syncStatus");
    const bool waiting = it != json.end() && PosJson::toInt64(*it) == 1;
    return {define.tableName, waiting};
}

// Tests the column before turning the record into JSON, which spares that work for tables without
// a syncStatus. It reads the codec's own table definition, so it does not depend on the provider's
// registration.
bool GenericDataCore::waitsForUpload(const std::any &record) const
{
    const TableDefine define = m_codec.tableDefine();
    if (!define.findColumn(QStringLiteral("syncStatus")))
        return false;
    return requiresPushOf(define, recordJson(record)).second;
}

Json GenericDataCore::recordsJson(const QList<std::any> &records) const
{
    Json array = Json::array();
    for (const std::any &record : records)
        array.push_back(recordJson(record));
    return array;
}

// Announces a change only when rows were really written and they wait for upload. The event
// carries the number of rows written. It must be called after the write has been awaited, so that
// a listener finds the rows in the table.
void GenericDataCore::onDataChanged(int count, bool requiresPush) const
{
    if (count > 0 && requiresPush)
        EventBusUtil::fire(PushDataChangedEvent(count));
}

// ---- public operations: each answers its failures ----

QCoro::Task<ApiResponse<int>> GenericDataCore::addRecordAsync(std::any record, bool abortWhenExists,
                                                              CallOptions call)
{
    // Arguments are taken by value and moved on, so the operation's coroutine owns them while it
    // is suspended and the caller's objects may go. The service itself is not copied: it must live
    // until the task is done, since the coroutines use m_codec and onDataChanged after a wait.
    return caught(doAdd(std::move(record), abortWhenExists, std::move(call)));
}

QCoro::Task<ApiResponse<int>> GenericDataCore::addRecordsAsync(RecordList records, CallOptions call)
{
    // The typed list is broken up into std::any values here, so the operations below handle one
    // list type; listed makes the way back for results.
    return caught(doAddList(m_codec.recordsOf(std::move(records)), std::move(call)));
}

QCoro::Task<ApiResponse<int>> GenericDataCore::updateRecordAsync(std::any record, QString id,
                                                                 std::optional<QString> parentId,
                                                                 CallOptions call)
{
    return caught(doUpdate(std::move(record), std::move(id), std::move(parentId), std::move(call)));
}

QCoro::Task<ApiResponse<int>> GenericDataCore::updateValuesAsync(Json values, QString whereSql,
                                                                 SqlArgs whereArgs,
                                                                 CallOptions call)
{
    return caught(doUpdateValues(std::move(values), std::move(whereSql), std::move(whereArgs),
                                 std::move(call)));
}

QCoro::Task<ApiResponse<int>>
GenericDataCore::removeByIdAsync(QString id, std::optional<QString> parentId, CallOptions call)
{
    return caught(doRemoveById(std::move(id), std::move(parentId), std::move(call)));
}

QCoro::Task<ApiResponse<int>> GenericDataCore::removeByParentIdAsync(QString parentId,
                                                                     CallOptions call)
{
    return caught(doRemoveByParentId(std::move(parentId), std::move(call)));
}

QCoro::Task<ApiResponse<int>> GenericDataCore::clearAsync(std::optional<QString> whereSql,
                                                          SqlArgs whereArgs, CallOptions call)
{
    return caught(doClear(std::move(whereSql), std::move(whereArgs), std::move(call)));
}

QCoro::Task<ApiResponse<int>>
GenericDataCore::clearAndAddRecordsAsync(RecordList records, std::optional<QString> clearWhere,
                                         SqlArgs whereArgs, CallOptions call)
{
    return caught(doClearAndAddList(m_codec.recordsOf(std::move(records)), std::move(clearWhere),
                                    std::move(whereArgs), std::move(call)));
}

QCoro::Task<ApiResponse<std::any>>
GenericDataCore::getRecordByIdAsync(QString id, std::optional<QString> parentID, CallOptions call)
{
    return caught(doGetById(std::move(id), std::move(parentID), std::move(call)));
}

QCoro::Task<ApiResponse<RecordList>> GenericDataCore::listRecordsByIdsAsync(QStringList ids,
                                                                            CallOptions call)
{
    return listed(caught(doListByIds(std::move(ids), std::move(call))));
}

QCoro::Task<ApiResponse<RecordList>> GenericDataCore::listRecordsByParentIdAsync(QString parentId,
                                                                                 CallOptions call)
{
    return listed(caught(doListByParentId(std::move(parentId), std::move(call))));
}

QCoro::Task<ApiResponse<RecordList>>
GenericDataCore::listRecordsByParentIdsAsync(QStringList parentIds, CallOptions call)
{
    return listed(caught(doListByParentIds(std::move(parentIds), std::move(call))));
}

QCoro::Task<ApiResponse<RecordList>> GenericDataCore::queryRecordsAsync(QueryListArgs args,
                                                                        CallOptions call)
{
    return listed(caught(doQueryList(std::move(args), std::move(call))));
}

QCoro::Task<ApiResponse<std::any>>
GenericDataCore::queryOneRecordAsync(std::optional<QString> whereSql,
                                     std::optional<QStringList> columns, SqlArgs whereArgs,
                                     CallOptions call)
{
    // A single record stays a std::any and needs no pass through listed.
    return caught(
        doQueryOne(std::move(whereSql), std::move(columns), std::move(whereArgs), std::move(call)));
}

QCoro::Task<ApiResponse<RecordList>> GenericDataCore::queryRecordPageAsync(PageQueryArgs args,
                                                                           CallOptions call)
{
    return listed(caught(doQueryPage(std::move(args), std::move(call))));
}

QCoro::Task<ApiResponse<RecordList>> GenericDataCore::filterRecordsAsync(AnyListFilter filter,
                                                                         CallOptions call)
{
    return listed(caught(doFilterList(std::move(filter), std::move(call))));
}

QCoro::Task<ApiResponse<RecordList>>
GenericDataCore::rawQueryRecordsAsync(QString sql, SqlArgs whereArgs, CallOptions call)
{
    return listed(caught(doRawQueryList(std::move(sql), std::move(whereArgs), std::move(call))));
}

QCoro::Task<ApiResponse<QList<Json>>>
GenericDataCore::rawQueryMapListAsync(QString sql, SqlArgs whereArgs, CallOptions call)
{
    return caught(doRawQueryMapList(std::move(sql), std::move(whereArgs), std::move(call)));
}

QCoro::Task<ApiResponse<Json>>
GenericDataCore::commonActionMapAsync(QString actionName, MapRequest request, CallOptions call)
{
    return caught(doCommonActionMap(std::move(actionName), std::move(request), std::move(call)));
}

QCoro::Task<ApiResponse<QList<Json>>>
GenericDataCore::commonActionMapListAsync(QString actionName, MapRequest request, CallOptions call)
{
    return caught(
        doCommonActionMapList(std::move(actionName), std::move(request), std::move(call)));
}

QCoro::Task<ApiResponse<RecordList>>
GenericDataCore::listed(QCoro::Task<ApiResponse<QList<std::any>>> task) const
{
    // Code and message are carried over unchanged, so a failure keeps its text. The data is
    // converted only when present, which keeps "no data" apart from an empty list.
    ApiResponse<QList<std::any>> answer = co_await std::move(task);
    ApiResponse<RecordList> list{std::move(answer.code), std::move(answer.message), std::nullopt};
    if (answer.data)
        list.data = m_codec.listOf(std::move(*answer.data));
    co_return list;
}

// ---- the operations ----

QCoro::Task<ApiResponse<int>> GenericDataCore::doAdd(std::any record, bool abortWhenExists,
                                                     CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        // Must be read before the record is moved into the add, as afterwards there is nothing
        // left to inspect.
        const bool requiresPush = waitsForUpload(record);
        // With abortWhenExists a row with the same key makes the insert fail under the abort rule;
        // without it the new row replaces the old one.
        auto task = DbTableAccess::add(dbDataProvider(), *define, std::move(record), m_codec.toRow,
                                       abortWhenExists ? ConflictAlgorithm::abort
                                                       : ConflictAlgorithm::replace);
        const int written = co_await task;
        onDataChanged(written, written > 0 && requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    // On the remote way the conflict choice travels with the record, since the insert takes place
    // at the other end. No change event is fired from here for a remote write.
    EntityRequest<AnyRecord> request;
    request.entity = AnyRecord(std::move(record), &m_codec);
    request.abortWhenExists = abortWhenExists;
    auto task = rest(call).addOneAsync<int>(resource(), request, &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doAddList(QList<std::any> records, CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        // Comes after the registration check, so a missing table is reported even for an empty
        // list, and before first(), which must not be called on an empty list.
        if (records.isEmpty())
            co_return ApiResponse<int>::success(0);
        // The first record speaks for the whole list. If it has syncStatus 1 and five rows are
        // written, the event carries 5; if it has 0, no event is fired, whatever the others hold.
        // Lists should therefore be of one status.
        const bool requiresPush = waitsForUpload(records.first());
        auto task =
            DbTableAccess::addList(dbDataProvider(), *define, std::move(records), m_codec.toRow);
        const int written = co_await task;
        onDataChanged(written, requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    EntityListRequest<AnyRecord> request;
    // The list is created even when there are no records, so the request holds an empty list and
    // not an absent one.
    request.entityList.emplace();
    for (std::any &record : records)
        request.entityList->append(AnyRecord(std::move(record), &m_codec));
    auto task = rest(call).addOneAsync<int>(resource(QStringLiteral("list")), request, &readCount,
                                            call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doUpdate(std::any record, QString id,
                                                        std::optional<QString> parentId,
                                                        CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        // Taken from the new record, not from the row in the table, and before the record is moved
        // away.
        const bool requiresPush = waitsForUpload(record);
        auto task = DbTableAccess::update(dbDataProvider(), *define, std::move(record),
                                          m_codec.toRow, std::move(id), std::move(parentId));
        const int changed = co_await task;
        onDataChanged(changed, requiresPush);
        co_return ApiResponse<int>::success(changed);
    }
    // A parent id is put into the path: " 7 " gives .../data-service/parents/7, and an absent or
    // blank one leaves the plain path. The local way hands the parent id on untrimmed.
    const QString parent = trimmedOrNothing(parentId);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    const AnyRecord entity(std::move(record), &m_codec);
    auto task = rest(call).updateOneAsync<int>(path, id, entity, &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doUpdateValues(Json values, QString whereSql,
                                                              SqlArgs whereArgs, CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        // The values are a partial set of columns and not a record, so waitsForUpload cannot be
        // used. The status is looked up directly, and anything but an object that holds the key
        // gives no status. It must be read before values is moved.
        const auto status = values.is_object() && values.contains("syncStatus")
                                ? PosJson::toInt64(values.at("syncStatus"))
                                : std::nullopt;
        // Here 3 counts as well as 1, whereas requiresPushOf accepts only 1 for whole records.
        // Setting {"syncStatus": 3} on two rows fires the event with 2; values without a
        // syncStatus fire nothing, even if the rows touched are waiting.
        const bool requiresPush = status == 1 || status == 3;
        auto task = DbTableAccess::updateValues(dbDataProvider(), *define, std::move(values),
                                                std::move(whereSql), std::move(whereArgs));
        const int changed = co_await task;
        onDataChanged(changed, requiresPush);
        co_return ApiResponse<int>::success(changed);
    }
    // The condition and its arguments go in the same request as the values, so placeholders and
    // arguments stay together up to the far end.
    MapRequest request;
    request.map = std::move(values);
    request.whereSql = std::move(whereSql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).updateValuesAsync<int>(resource(QStringLiteral("partial/values/field")),
                                                  request, &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>>
GenericDataCore::doRemoveById(QString id, std::optional<QString> parentId, CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        auto task = DbTableAccess::removeById(dbDataProvider(), *define, std::move(id),
                                              std::move(parentId));
        // A removal does not go through onDataChanged, so no push event follows it; the answer is
        // the number that the table access reports.
        co_return ApiResponse<int>::success(co_await task);
    }
    const QString parent = trimmedOrNothing(parentId);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    auto task = rest(call).removeOneAsync<int>(path, id, &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doRemoveByParentId(QString parentId,
                                                                  CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        auto task = DbTableAccess::removeByParentId(dbDataProvider(), *define, std::move(parentId));
        co_return ApiResponse<int>::success(co_await task);
    }
    // The parent's id is passed in the place of a record id, with "parents" ending the path. This
    // is what tells the request apart from the removal of a single record.
    auto task = rest(call).removeOneAsync<int>(resource(QStringLiteral("parents")), parentId,
                                               &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doClear(std::optional<QString> whereSql,
                                                       SqlArgs whereArgs, CallOptions call)
{
    // Checked before the way is chosen, so a type without a registered table name fails for a
    // remote call too. That sets this operation apart from the others, which look at the
    // registration only when the call is local.
    const QString tableName = dataServiceManager().getRegisteredDataTableName(m_codec.type);
    if (tableName.isEmpty())
        co_return ApiResponse<int>::failure(QStringLiteral("Table name is empty."));
    if (isLocalCall(call)) {
        // Only the existence of the definition matters here; the clear itself works by the table
        // name found above.
        if (!localDefine())
            co_return ApiResponse<int>::failure(unregisteredText());
        auto task = dbDataProvider().clear(tableName, std::move(whereSql), std::move(whereArgs));
        co_return ApiResponse<int>::success(co_await task);
    }
    ClearTableRequest request;
    request.whereSql = std::move(whereSql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).addOneAsync<int>(resource(QStringLiteral("clear")), request, &readCount,
                                            call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> GenericDataCore::doClearAndAddList(QList<std::any> records,
                                                                 std::optional<QString> clearWhere,
                                                                 SqlArgs whereArgs,
                                                                 CallOptions call)
{
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<int>::failure(unregisteredText());
        // An empty list still clears.
        const bool requiresPush = !records.isEmpty() && waitsForUpload(records.first());
        // Clearing and adding are handed over as one call, and not as a clear followed by
        // doAddList, which would return early for an empty list. The arguments belong to the
        // clearing condition only.
        auto task = DbTableAccess::clearAndAddList(dbDataProvider(), *define, std::move(records),
                                                   m_codec.toRow, std::move(clearWhere),
                                                   std::move(whereArgs));
        const int written = co_await task;
        // The count is that of the rows written, not of those cleared. Clearing with an empty list
        // therefore fires no event.
        onDataChanged(written, requiresPush);
        co_return ApiResponse<int>::success(written);
    }
    EntityListRequest<AnyRecord> request;
    request.entityList.emplace();
    for (std::any &record : records)
        request.entityList->append(AnyRecord(std::move(record), &m_codec));
    // The clearing condition shares the request with the new records, so the far end receives both
    // halves of the operation at once.
    request.whereSql = std::move(clearWhere);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).addOneAsync<int>(resource(QStringLiteral("clear-and-list")), request,
                                            &readCount, call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<std::any>>
GenericDataCore::doGetById(QString id, std::optional<QString> parentID, CallOptions call)
{
    // Taken once for both ways, so a row from the database and one from a reply become records
    // through the same registered reader.
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        // No local table reads as "not found": success without data. A caller cannot tell it from
        // a missing record, whereas the writes report it as a failure.
        if (!define)
            co_return ApiResponse<std::any>::success();
        auto task = DbTableAccess::getById(dbDataProvider(), *define, std::move(id),
                                           std::move(parentID), std::move(reader));
        co_return ApiResponse<std::any>::success(co_await task);
    }
    const QString parent = trimmedOrNothing(parentID);
    const QString path =
        parent.isEmpty() ? resource() : resource(QStringLiteral("parents/") + parent);
    auto task = rest(call).getOneAsync<std::any>(path, id, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doListByIds(QStringList ids,
                                                                       CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        // The answer holds an empty list and not absent data, so callers may go through it without
        // a test for a missing table.
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        auto task =
            DbTableAccess::listByIds(dbDataProvider(), *define, std::move(ids), std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    IdsRequest request;
    request.ids = std::move(ids);
    auto task = rest(call).listQueryAsync<std::any>(resource(QStringLiteral("list/query-list")),
                                                    request, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doListByParentId(QString parentId,
                                                                            CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        auto task = DbTableAccess::listByParentId(dbDataProvider(), *define, std::move(parentId),
                                                  std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    // The parent id becomes part of the path and is trimmed for that. The list is fetched without
    // a request body, unlike the reads by several parents.
    auto task = rest(call).listAllAsync<std::any>(
        resource(QStringLiteral("parents/") + parentId.trimmed()), std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doListByParentIds(QStringList parentIds,
                                                                             CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        auto task = DbTableAccess::listByParentIds(dbDataProvider(), *define, std::move(parentIds),
                                                   std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    // Carries parent ids in the same request form as doListByIds; the path alone tells the two
    // meanings apart, so the two paths must not be exchanged.
    IdsRequest request;
    request.ids = std::move(parentIds);
    auto task =
        rest(call).listQueryAsync<std::any>(resource(QStringLiteral("parents-list/query-list")),
                                            request, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doQueryList(QueryListArgs args,
                                                                       CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        auto task =
            DbTableAccess::queryList(dbDataProvider(), *define, std::move(args), std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    ConditionRequest request;
    request.whereSql = std::move(args.whereSql);
    // The list's wire form has no order of its own: it travels in the
    // condition, or a server node would list in its table's order.
    const bool ordered = args.orderBy && !args.orderBy->trimmed().isEmpty();
    // Without an order, a limit or an offset, the condition is sent just as it came, including an
    // absent one. Otherwise the clauses are appended in the order SQL demands. "stopFlag=0" with
    // order "code", limit 10 and offset 20 becomes "stopFlag=0 ORDER BY code LIMIT 10 OFFSET 20".
    if (ordered || args.limit || args.offset) {
        const bool hasCondition = request.whereSql && !request.whereSql->trimmed().isEmpty();
        // A clause cannot stand where a condition is expected, so an absent or blank condition is
        // replaced by one that holds for all rows: order "code" alone gives "1 = 1 ORDER BY code".
        QString where = hasCondition ? *request.whereSql : QStringLiteral("1 = 1");
        // A condition that already ends in an ORDER BY of its own, such as
        // queryFinaliseTakingsAsync builds, must come without orderBy, or the statement would hold
        // two.
        if (ordered)
            where += QStringLiteral(" ORDER BY ") + *args.orderBy;
        // An offset is written only after a limit, so offset 20 alone becomes "LIMIT -1 OFFSET
        // 20"; SQLite takes a negative limit as no limit. arg() works on the clause's literal
        // alone, so a "%1" inside the caller's condition is left as it is.
        if (args.limit || args.offset)
            where += QStringLiteral(" LIMIT %1").arg(args.limit.value_or(-1));
        if (args.offset)
            where += QStringLiteral(" OFFSET %1").arg(*args.offset);
        request.whereSql = where;
    }
    request.columns = std::move(args.columns);
    request.whereArgs = std::move(args.whereArgs);
    auto task =
        rest(call).listQueryAsync<std::any>(resource(QStringLiteral("conditions/query-list")),
                                            request, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<std::any>> GenericDataCore::doQueryOne(std::optional<QString> whereSql,
                                                               std::optional<QStringList> columns,
                                                               SqlArgs whereArgs, CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<std::any>::success();
        // No limit is added here: the rows that match are read and the first is kept. A caller who
        // expects many matches should put the limit into the condition, as queryLastOneAsync does
        // with "limit 1", and an order too if it matters which row comes first.
        auto task = DbTableAccess::queryList(dbDataProvider(), *define,
                                             {.columns = std::move(columns),
                                              .whereArgs = std::move(whereArgs),
                                              .whereSql = std::move(whereSql)},
                                             std::move(reader));
        QList<std::any> rows = co_await task;
        // No match is a success without data, not a failure, and first() must not be reached with
        // an empty list.
        if (rows.isEmpty())
            co_return ApiResponse<std::any>::success();
        co_return ApiResponse<std::any>::success(std::move(rows.first()));
    }
    ConditionRequest request;
    request.whereSql = std::move(whereSql);
    request.columns = std::move(columns);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).queryOneAsync<std::any>(resource(QStringLiteral("condition/query-one")),
                                                   request, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doQueryPage(PageQueryArgs args,
                                                                       CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        auto task = DbTableAccess::queryPage(dbDataProvider(), *define, std::move(args.columns),
                                             std::move(args.whereArgs), std::move(args.whereSql),
                                             args.pageIndex, args.pageItems,
                                             std::move(args.orderBy), std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    // A page has fields of its own for the order and the page numbers, so nothing has to be
    // written into the condition as doQueryList does.
    PagerRequest request;
    request.pageIndex = args.pageIndex;
    request.pageItems = args.pageItems;
    request.whereSql = std::move(args.whereSql);
    request.columns = std::move(args.columns);
    request.whereArgs = std::move(args.whereArgs);
    request.orderBy = std::move(args.orderBy);
    // Sent as it is: a page path gets no "query-list" completion, and the
    // page comes back as a plain list.
    auto task = rest(call).addOneAsync<QList<std::any>>(
        resource(QStringLiteral("condition/query-pager")), request,
        [reader = std::move(reader)](const Json &wrapped) {
            // The closure owns the reader, moved into it, because it runs only when the reply
            // arrives. The reader is applied to the single rows, while ListJson takes the list out
            // of the wrapped reply.
            return ListJson::fromJson<std::any>(wrapped, reader);
        },
        call.headers);
    co_return co_await task;
}

QueryListArgs GenericDataCore::filterQuery(const AnyListFilter &filter) const
{
    // Comes from the codec, so the query can be built without asking the provider whether the
    // table is registered.
    const TableDefine define = m_codec.tableDefine();
    // The example record is turned into JSON once, and the same JSON, definition and custom
    // conditions go to whereConditions and whereArgs. Both must get identical input, because the
    // arguments have to line up with the placeholders one by one.
    const std::optional<Json> example =
        filter.filter ? std::optional<Json>(filter.filter->toJson()) : std::nullopt;
    QueryListArgs args;
    args.whereSql = SqlStatementBuilder::joinConditions(
        ListFilterRules::whereConditions(define, example, filter.customConditions));
    args.whereArgs = ListFilterRules::whereArgs(define, example, filter.customConditions);
    args.orderBy = ListFilterRules::orderBy(define, filter.filter.has_value(), filter.orderBy);
    // Limit and offset count only as a pair. Limit 20 with offset 0 gives the first 20 rows; limit
    // 20 without an offset sets neither, and the query has no bound.
    if (filter.limit && filter.offset) {
        args.limit = filter.limit;
        args.offset = filter.offset;
    }
    return args;
}

QCoro::Task<ApiResponse<QList<std::any>>> GenericDataCore::doFilterList(AnyListFilter filter,
                                                                        CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        const auto define = localDefine();
        if (!define)
            co_return ApiResponse<QList<std::any>>::success(QList<std::any>{});
        // Locally the filter is translated into a condition here. On the remote way the filter
        // itself is sent, and the translation is left to the receiver.
        auto task = DbTableAccess::queryList(dbDataProvider(), *define, filterQuery(filter),
                                             std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    auto task = rest(call).listQueryAsync<std::any>(resource(QStringLiteral("filter/query-list")),
                                                    filter, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<std::any>>>
GenericDataCore::doRawQueryList(QString sql, SqlArgs whereArgs, CallOptions call)
{
    RecordReader<std::any> reader = m_codec.registeredReader();
    if (isLocalCall(call)) {
        // Needs no table definition, since the statement is complete as given. The columns it
        // selects must suit the registered reader, which turns the rows into this type's records.
        auto task = DbTableAccess::rawQuery(dbDataProvider(), std::move(sql), std::move(whereArgs),
                                            std::move(reader));
        co_return ApiResponse<QList<std::any>>::success(co_await task);
    }
    SqlStatementRequest request;
    request.sql = std::move(sql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).listQueryAsync<std::any>(resource(QStringLiteral("raw/query-list")),
                                                    request, std::move(reader), call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<Json>>>
GenericDataCore::doRawQueryMapList(QString sql, SqlArgs whereArgs, CallOptions call)
{
    if (isLocalCall(call)) {
        // Rows stay JSON objects, so a statement may select any columns, such as a count, without
        // a record type that fits them.
        auto task = dbDataProvider().rawQuery(std::move(sql), std::move(whereArgs));
        co_return ApiResponse<QList<Json>>::success(co_await task);
    }
    SqlStatementRequest request;
    request.sql = std::move(sql);
    request.whereArgs = std::move(whereArgs);
    auto task = rest(call).listQueryAsync<Json>(resource(QStringLiteral("map/query-list")), request,
                                                &sameJson, call.headers);
    co_return co_await task;
}

// ---- actions ----

void GenericDataCore::_initializeServerNodeActions()
{
    // The handlers are asked for on the first action and then kept. Should the registration return
    // none, the list stays empty and the next action asks again.
    if (m_actions.isEmpty())
        m_actions.append(registerServerNodeActionHandlers());
}

QCoro::Task<ApiResponse<ActionData>> GenericDataCore::_handleAction(QString actionName,
                                                                    MapRequest request)
{
    _initializeServerNodeActions();
    // Names are compared exactly, and the first handler with the name is used; a later one with
    // the same name is not reached.
    for (const CustomActionHandler &handler : std::as_const(m_actions)) {
        if (handler.actionName != actionName)
            continue;
        // Tested only once the handler is found, so an unknown action is reported as not
        // registered even when its map is missing too. Without a map there would be nothing to
        // dereference below.
        if (!request.map)
            co_return ApiResponse<ActionData>::failure(
                QStringLiteral("the request of action %1 has no map").arg(actionName));
        // A copy: the handler runs while other calls may use the list.
        auto task = caught(runHandler(handler, std::move(*request.map)));
        co_return co_await task;
    }
    // Reached when no handler has the name. This is an ordinary failure answer, which the callers
    // pass on by its message.
    co_return ApiResponse<ActionData>::failure(QStringLiteral("Exception: Action ") + actionName +
                                               QStringLiteral(" not registered"));
}

QCoro::Task<ApiResponse<ActionData>> GenericDataCore::runHandler(CustomActionHandler handler,
                                                                 Json requestMap)
{
    // The conversion runs inside this coroutine, so an error in the request's content reaches the
    // caught in _handleAction just as an error in the action does. The handler is held by value
    // and stays valid across the wait.
    CustomActionHandler::Request converted = handler.requestConverter(requestMap);
    auto task = handler.actionHandler(std::move(converted));
    co_return co_await task;
}

QCoro::Task<ApiResponse<Json>>
GenericDataCore::doCommonActionMap(QString actionName, MapRequest request, CallOptions call)
{
    if (isLocalCall(call)) {
        auto task = _handleAction(actionName, std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        // Data types differ between the two answers, so a new failure is made from the message;
        // the original code is not carried over.
        if (!answer.isSuccess())
            co_return ApiResponse<Json>::failure(answer.message);
        // A handler that found nothing answers success without data, there
        // as here.
        if (!answer.data)
            co_return ApiResponse<Json>::success();
        // The caller asked for one object, so a list is an error and not something to cut down to
        // its first entry. The exception becomes a failure answer in commonActionMapAsync.
        if (answer.data->isList())
            throw PosError(QStringLiteral("the action %1 answered a list").arg(actionName));
        co_return ApiResponse<Json>::success(answer.data->toJson());
    }
    // The name is trimmed because it ends the path. Locally it is compared untrimmed, so a name
    // with spaces around it finds no handler there.
    auto task = rest(call).addOneAsync<Json>(
        resource(QStringLiteral("common-actions/") + actionName.trimmed()), request, &sameJson,
        call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<Json>>>
GenericDataCore::doCommonActionMapList(QString actionName, MapRequest request, CallOptions call)
{
    if (isLocalCall(call)) {
        auto task = _handleAction(actionName, std::move(request));
        const ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<QList<Json>>::failure(answer.message);
        // Stays empty when the handler answered no data, so a list action gives an empty list
        // where doCommonActionMap gives success without data.
        QList<Json> rows;
        if (answer.data) {
            // The reverse of the test in doCommonActionMap. It also guards the loop below, which
            // would otherwise run over the values of a single object as if they were rows.
            if (!answer.data->isList())
                throw PosError(QStringLiteral("the action %1 answered no list").arg(actionName));
            for (const Json &row : answer.data->toJson())
                rows.append(row);
        }
        co_return ApiResponse<QList<Json>>::success(std::move(rows));
    }
    // Single and list actions have separate paths, so the caller must know which kind an action
    // is; the reply is read as a list of unconverted JSON rows.
    auto task = rest(call).addOneAsync<QList<Json>>(
        resource(QStringLiteral("common-action-lists/") + actionName.trimmed()), request,
        [](const Json &wrapped) { return ListJson::fromJson<Json>(wrapped, &sameJson); },
        call.headers);
    co_return co_await task;
}

QCoro::Task<ApiResponse<ActionReply>>
GenericDataCore::actionReplyAsync(QString actionName, MapRequest request, bool asList)
{
    // There are no call options here, so the default provider type decides. Locally asList is not
    // looked at: the handler's ActionData says itself whether it is a list.
    if (isLocalCall({})) {
        auto task = _handleAction(std::move(actionName), std::move(request));
        ApiResponse<ActionData> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<ActionReply>::failure(answer.message);
        if (!answer.data)
            co_return ApiResponse<ActionReply>::success();
        // A reply with content fills one of its two parts: the handler's own data here, with empty
        // JSON beside it, or only the JSON on the remote ways below. A reader of the reply has to
        // look at the first part before using the second.
        co_return ApiResponse<ActionReply>::success(ActionReply{std::move(answer.data), Json()});
    }
    // Remotely the kind has to be known beforehand, since it chooses between the two action paths
    // and the two ways of reading the reply.
    if (asList) {
        auto task = commonActionMapListAsync(std::move(actionName), std::move(request));
        const ApiResponse<QList<Json>> answer = co_await task;
        if (!answer.isSuccess())
            co_return ApiResponse<ActionReply>::failure(answer.message);
        if (!answer.data)
            co_return ApiResponse<ActionReply>::success();
        // Starts as an array, so a reply without rows becomes an empty array and not null JSON.
        Json rows = Json::array();
        for (const Json &row : *answer.data)
            rows.push_back(row);
        co_return ApiResponse<ActionReply>::success(ActionReply{std::nullopt, std::move(rows)});
    }
    auto task = commonActionMapAsync(std::move(actionName), std::move(request));
    ApiResponse<Json> answer = co_await task;
    if (!answer.isSuccess())
        co_return ApiResponse<ActionReply>::failure(answer.message);
    // Success without data stays that, so a handler that found nothing looks the same to the
    // caller on the local and the remote way.
    if (!answer.data)
        co_return ApiResponse<ActionReply>::success();
    co_return ApiResponse<ActionReply>::success(ActionReply{std::nullopt, std::move(*answer.data)});
}
