#pragma once

// The part of the per-table data service that is the same for every table,
// compiled once. It holds the records of its table as std::any and reaches
// them only through the function values of a RecordCodec; the typed façade
// GenericDataProvider<T> makes the codec from T's field table and converts
// at its edges.

#include "common/api_response.h"
#include "common/json.h"
#include "data/common/query_condition.h"
#include "data/common/record_fields.h"
#include "data/common/table_define.h"
#include "dataservices/custom_action_handler.h"
#include "dataservices/data_service_base.h"
#include "dataservices/model/map_request.h"
#include "provider/db_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>
#include <typeindex>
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

// A list of the table's records: a QList of its record type, as it is.
struct RecordList {
    std::any list;
};

// What the core needs of one record type, as function values. One codec
// per type lives as long as the process.
struct RecordCodec {
    std::type_index type = typeid(void);
    // Named in failures.
    QString typeName;
    // Lower case, as the local provider keys its definitions.
    QString entityKey;
    std::function<TableDefine()> tableDefine;
    // The reader registered for the type, asked at each call; throws
    // PosError when there is none.
    std::function<RecordReader<std::any>()> registeredReader;
    // The JSON form, and the form the local provider stores.
    std::function<Json(const std::any &)> toJson;
    std::function<Json(const std::any &)> toRow;
    // The records of a list one by one, and back.
    std::function<QList<std::any>(RecordList list)> recordsOf;
    std::function<RecordList(QList<std::any> records)> listOf;
};

// A record of the service's table as the request bodies carry it.
struct AnyRecord : ToJsonSerializable {
    AnyRecord() = default;
    AnyRecord(std::any record, const RecordCodec *recordCodec)
        : value(std::move(record))
        , codec(recordCodec)
    {
    }

    std::any value;
    const RecordCodec *codec = nullptr;

    Json toJson() const override { return codec->toJson(value); }
};

// ListFilter<T> of the table's record type, its example held as an AnyRecord.
// Its fields are ListFilter's, in their order, so that both write the same
// JSON form and read the same bodies.
class AnyListFilter : public JsonRecord<AnyListFilter, QueryCriteria> {
public:
    std::optional<AnyRecord> filter;
    std::optional<QList<QueryCondition>> customConditions;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
    std::optional<QString> orderBy;

    static AnyListFilter fromJson(const Json &json, RecordReader<AnyRecord> reader);
    static const RecordSchema<AnyListFilter> &schema();
};

// The answer of an action through the terminal's default provider type: the
// handler's own data on a local terminal, the reply's JSON otherwise.
struct ActionReply {
    std::optional<ActionData> local;
    Json remote;
};

class GenericDataCore : public DataServiceBase {
public:
    GenericDataCore(const GenericDataCore &) = delete;
    GenericDataCore &operator=(const GenericDataCore &) = delete;

    // Every operation answers its failures as "1001" with their text. Local
    // writes of rows waiting for upload raise PushDataChangedEvent. A local
    // write whose table the local provider does not know answers "1001"
    // naming the record type and touches nothing; a local read of it answers
    // success without rows.

    // values: column name → new value.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    updateValuesAsync(Json values, QString whereSql, SqlArgs whereArgs = {}, CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    removeByIdAsync(QString id, std::optional<QString> parentId = std::nullopt,
                    CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<int>> removeByParentIdAsync(QString parentId,
                                                                      CallOptions call = {});
    // Without whereSql: every row.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    clearAsync(std::optional<QString> whereSql = std::nullopt, SqlArgs whereArgs = {},
               CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Json>>>
    rawQueryMapListAsync(QString sql, SqlArgs whereArgs = {}, CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<Json>>
    commonActionMapAsync(QString actionName, MapRequest request, CallOptions call = {});
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Json>>>
    commonActionMapListAsync(QString actionName, MapRequest request, CallOptions call = {});

    // The node's routes: each operation has a named handler, found in a table.
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveNodeCallAsync(NodeCall call,
                                                                    CallOptions options) override;

    // Fires PushDataChangedEvent with count when count > 0 and requiresPush.
    void onDataChanged(int count, bool requiresPush) const;

    // The table name of the definition, and whether the record waits for
    // upload: the table has a "syncStatus" column and the record's JSON form
    // holds the integer 1 there.
    static std::pair<QString, bool> requiresPushOf(const TableDefine &define, const Json &json);

protected:
    explicit GenericDataCore(const RecordCodec &codec);

    // The actions this service answers for other terminals; asked once.
    virtual QList<CustomActionHandler> registerServerNodeActionHandlers() { return {}; }

    const RecordCodec &codec() const { return m_codec; }

    // The record operations, each record held as std::any of the table's
    // type, a list as a RecordList.
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    addRecordAsync(std::any record, bool abortWhenExists, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> addRecordsAsync(RecordList records,
                                                                CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> updateRecordAsync(std::any record, QString id,
                                                                  std::optional<QString> parentId,
                                                                  CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    clearAndAddRecordsAsync(RecordList records, std::optional<QString> clearWhere,
                            SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<std::any>>
    getRecordByIdAsync(QString id, std::optional<QString> parentID, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>> listRecordsByIdsAsync(QStringList ids,
                                                                             CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>> listRecordsByParentIdAsync(QString parentId,
                                                                                  CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>>
    listRecordsByParentIdsAsync(QStringList parentIds, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>> queryRecordsAsync(QueryListArgs args,
                                                                         CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<std::any>>
    queryOneRecordAsync(std::optional<QString> whereSql, std::optional<QStringList> columns,
                        SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>> queryRecordPageAsync(PageQueryArgs args,
                                                                            CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>> filterRecordsAsync(AnyListFilter filter,
                                                                          CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>>
    rawQueryRecordsAsync(QString sql, SqlArgs whereArgs, CallOptions call);

    // The typed action calls' common part, with the default provider type.
    // Failures of the action are answered; a local success without data
    // answers success without data.
    [[nodiscard]] QCoro::Task<ApiResponse<ActionReply>>
    actionReplyAsync(QString actionName, MapRequest request, bool asList);

private:
    struct NodeHandler;
    static const NodeHandler *nodeHandlerOf(NodeOperation operation);

    bool isLocalCall(const CallOptions &call) const;
    // The service's path, "data-service", then the tail.
    QString resource(const QString &tail = QString()) const;
    // The registered reader, making AnyRecord values of the request bodies.
    RecordReader<AnyRecord> bodyReader() const;
    // The registered definition of the local provider; nothing, and the
    // provider's log line, when there is none.
    std::optional<TableDefine> localDefine() const;
    QString unregisteredText() const;
    bool waitsForUpload(const std::any &record) const;
    // The statement parts of a filter: its conditions joined with AND (no
    // WHERE without one), its order, and a limit only beside an offset.
    QueryListArgs filterQuery(const AnyListFilter &filter) const;
    Json recordJson(const std::any &record) const { return m_codec.toJson(record); }
    Json recordsJson(const QList<std::any> &records) const;

    // The records of an answer as one list of the record type.
    [[nodiscard]] QCoro::Task<ApiResponse<RecordList>>
    listed(QCoro::Task<ApiResponse<QList<std::any>>> task) const;

    [[nodiscard]] QCoro::Task<ApiResponse<int>> doAdd(std::any record, bool abortWhenExists,
                                                      CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> doAddList(QList<std::any> records,
                                                          CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    doUpdate(std::any record, QString id, std::optional<QString> parentId, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> doUpdateValues(Json values, QString whereSql,
                                                               SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>>
    doRemoveById(QString id, std::optional<QString> parentId, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> doRemoveByParentId(QString parentId,
                                                                   CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> doClear(std::optional<QString> whereSql,
                                                        SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<int>> doClearAndAddList(QList<std::any> records,
                                                                  std::optional<QString> clearWhere,
                                                                  SqlArgs whereArgs,
                                                                  CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<std::any>>
    doGetById(QString id, std::optional<QString> parentID, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doListByIds(QStringList ids,
                                                                        CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doListByParentId(QString parentId,
                                                                             CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doListByParentIds(QStringList parentIds,
                                                                              CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doQueryList(QueryListArgs args,
                                                                        CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<std::any>> doQueryOne(std::optional<QString> whereSql,
                                                                std::optional<QStringList> columns,
                                                                SqlArgs whereArgs,
                                                                CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doQueryPage(PageQueryArgs args,
                                                                        CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>> doFilterList(AnyListFilter filter,
                                                                         CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<std::any>>>
    doRawQueryList(QString sql, SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Json>>>
    doRawQueryMapList(QString sql, SqlArgs whereArgs, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>>
    doCommonActionMap(QString actionName, MapRequest request, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Json>>>
    doCommonActionMapList(QString actionName, MapRequest request, CallOptions call);

    // ---- the node's handlers (generic_data_core_node.cpp) ----

    // The guarded path of the node's routes: a statement from another
    // terminal runs on the local database only through the provider's guard;
    // a condition is checked by it first. Other provider types pass the text
    // on unchanged.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<Json>>>
    guardedRawRows(QString sql, SqlArgs whereArgs, CallOptions call);
    // The refusal of a condition as the reply, or nothing when it may run.
    [[nodiscard]] QCoro::Task<std::optional<ApiResponse<Json>>>
    conditionRefusal(std::optional<QString> condition, CallOptions call);

    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveRawQueryMapList(NodeCall call,
                                                                      CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveRawQueryList(NodeCall call,
                                                                   CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveQueryOne(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveQueryList(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveQueryPage(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveClearAndAddList(NodeCall call,
                                                                      CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveUpdateValues(NodeCall call,
                                                                   CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveClear(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveFilterList(NodeCall call,
                                                                 CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveGetById(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveListByParentId(NodeCall call,
                                                                     CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveListByIds(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveListByParentIds(NodeCall call,
                                                                      CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveAdd(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveAddList(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveUpdate(NodeCall call, CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveRemoveById(NodeCall call,
                                                                 CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveRemoveByParentId(NodeCall call,
                                                                       CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveCommonActionMap(NodeCall call,
                                                                      CallOptions options);
    [[nodiscard]] QCoro::Task<ApiResponse<Json>> serveCommonActionMapList(NodeCall call,
                                                                          CallOptions options);

    // ---- actions ----

    void _initializeServerNodeActions();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _handleAction(QString actionName,
                                                                     MapRequest request);
    [[nodiscard]] static QCoro::Task<ApiResponse<ActionData>>
    runHandler(CustomActionHandler handler, Json requestMap);

    const RecordCodec &m_codec;
    QList<CustomActionHandler> m_actions;
};

namespace GenericDataCoreDetail {

// Runs a task and turns any failure it raises into a "1001" answer.
template<typename P>
[[nodiscard]] QCoro::Task<ApiResponse<P>> caught(QCoro::Task<ApiResponse<P>> task)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<P>::failure(e);
    }
}

} // namespace GenericDataCoreDetail
