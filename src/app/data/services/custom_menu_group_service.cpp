/*
 * Reads, saves and synchronises custom menu groups together with their buttons, which sit in a
 * table of their own and are tied to the group by clientGroupID. The public queries and the layout
 * save send a named action through the base class, and the handlers registered under the same
 * names do the work on the local database. A layout save replaces the header and the whole set of
 * buttons in one transaction, while the header-only save leaves the buttons alone. Both saves set
 * syncStatus to 1; listLocalToSync collects those rows, and syncCustomGroupToCloud sets 2 once the
 * cloud has taken the version.
 */
#include "custom_menu_group_service.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "config/infrastructure_options.h"
#include "data/services/custom_menu_item_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "provider/db_data_provider.h"
#include "provider/db_operations.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QHash>
#include "provider/restful_data_provider.h"
#include "utils/decimal.h"

namespace {

// The rows concerned are this terminal's own, whatever the provider type.
const CallOptions s_localCall{.providerType = ProviderTypes::local};

} // namespace

// Pairs with the extern template declaration in the header: the schema's members are instantiated
// here once, and other users of the header link to them.
template class RecordSchema<SaveCustomMenuRequest>;

const RecordSchema<SaveCustomMenuRequest> &SaveCustomMenuRequest::schema()
{
    using F = Fields<SaveCustomMenuRequest>;
    using R = SaveCustomMenuRequest;
    // Built at the first call and shared by later ones; the language makes the initialisation of a
    // local static thread-safe. The group is an optional even though its key is required, so
    // saveInOwnDatabase still checks it before use.
    static const RecordSchema<R> s{
        QStringLiteral("SaveCustomMenuRequest"),
        {F::flag("isNew", &R::isNew, FlagRead::booleanOnly, FlagWrite::trueFalse),
         F::record("group", &R::group).requiredKey()}};
    return s;
}

// Binds each action name to the method that answers it and to the parser for its argument. The
// names are the constants that queryCustomMenuAsync, queryOneCustomMenu and saveCustomMenu send,
// so both ends have to change together. The lambdas capture this, so the service must outlive the
// handlers.
QList<CustomActionHandler> CustomMenuGroupService::registerServerNodeActionHandlers()
{
    return {CustomActionHandler::make<CustomMenuQuery>(
                queryListAction,
                [this](CustomMenuQuery query) { return _serverNodeQueryList(std::move(query)); },
                &CustomMenuQuery::fromJson),
            CustomActionHandler::make<CustomMenuQuery>(
                queryOneAction,
                [this](CustomMenuQuery query) {
                    return _serverNodeQueryOneMenuGroup(std::move(query));
                },
                &CustomMenuQuery::fromJson),
            CustomActionHandler::make<SaveCustomMenuRequest>(
                saveAction,
                [this](SaveCustomMenuRequest request) { return _serverNodeSave(std::move(request)); },
                &SaveCustomMenuRequest::fromJson)};
}

QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
CustomMenuGroupService::queryCustomMenuAsync(CustomMenuQuery query)
{
    try {
        // Awaited inside the try, so an exception raised while the action runs also becomes a
        // failure answer; handing the task back unawaited would let it escape to the caller.
        auto task = commonActionListAsync<CustomMenuGroupDTO>(queryListAction, query,
                                                              &CustomMenuGroupDTO::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<CustomMenuGroupDTO>>::failure(e);
    }
}

QCoro::Task<ApiResponse<CustomMenuGroupDTO>>
CustomMenuGroupService::queryOneCustomMenu(CustomMenuQuery query)
{
    try {
        // The same action route as the list query, but the reply carries one group. A missing id
        // is not checked here: _serverNodeQueryOneMenuGroup refuses it, and the refusal comes back
        // as a failure.
        auto task = commonActionAsync<CustomMenuGroupDTO>(queryOneAction, query,
                                                          &CustomMenuGroupDTO::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<CustomMenuGroupDTO>::failure(e);
    }
}

QCoro::Task<ApiResponse<ActionData>> CustomMenuGroupService::_serverNodeQueryList(CustomMenuQuery query)
{
    using Answer = ApiResponse<ActionData>;
    try {
        // A query without a department binds an empty string, so it finds only groups whose
        // deptCode is empty, not those of every department. IFNULL counts a group whose stopFlag
        // was never set as active. Later saves keep the localBillTime of the first one, so editing
        // a group does not move it in the list.
        auto read = queryListAsync({.whereArgs = {Json(query.deptCode.value_or(QString()))},
                                    .whereSql = QStringLiteral("deptCode = ? AND IFNULL(stopFlag, 0) = 0"),
                                    .orderBy = QStringLiteral("localBillTime ASC")},
                                   s_localCall);
        const ApiResponse<QList<CustomMenuGroup>> groups = co_await read;
        if (!groups.isSuccess())
            co_return Answer::failure(groups.message);
        const QString itemTable = CustomMenuItemDTO::tableName();
        // The left join keeps a button whose product is unknown; its material columns are then
        // null. Only the table name is put into the text, while the group id is bound as a
        // parameter.
        const QString sql =
            QStringLiteral("SELECT i.*, m.materialName, m.materialName2, m.materialName3, "
                           "m.materialName4, m.imagePathUrl, m.helpName FROM %1 i LEFT JOIN "
                           "gy_materialinfo m ON m.materialCode = i.materialCode WHERE "
                           "i.clientGroupID = ?")
                .arg(itemTable);
        CustomMenuItemDataService items;
        QList<CustomMenuGroupDTO> answer;
        // The buttons are read with one query per group, one after another. The first failed read
        // ends the whole answer, and the groups gathered so far are dropped, so a caller does not
        // mistake a partial list for a full one.
        for (const CustomMenuGroup &group : groups.data.value_or(QList<CustomMenuGroup>())) {
            CustomMenuGroupDTO dto = group.toDTO();
            auto readItems = items.rawQueryMapListAsync(
                sql, {Json(group.clientGroupID.value_or(QString()))}, s_localCall);
            const ApiResponse<QList<Json>> rows = co_await readItems;
            if (!rows.isSuccess())
                co_return Answer::failure(rows.message);
            QList<CustomMenuItemDTO> buttons;
            for (const Json &row : rows.data.value_or(QList<Json>()))
                buttons.append(CustomMenuItemDTO::fromJson(row));
            // A group without buttons keeps items as toDTO left it instead of getting an empty
            // list.
            if (!buttons.isEmpty())
                dto.items = std::move(buttons);
            answer.append(std::move(dto));
        }
        co_return Answer::success(ActionData::ofList(std::move(answer)));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<ActionData>>
CustomMenuGroupService::_serverNodeQueryOneMenuGroup(CustomMenuQuery query)
{
    using Answer = ApiResponse<ActionData>;
    try {
        const QString id = query.clientGroupID.value_or(QString());
        // Thrown inside the try, so the caller receives a failure answer and not an exception.
        if (id.isEmpty())
            throw PosError(QStringLiteral("clientGroupID is required"));
        auto read = getByIdAsync(id, std::nullopt, s_localCall);
        const ApiResponse<CustomMenuGroup> stored = co_await read;
        if (!stored.isSuccess())
            co_return Answer::failure(stored.message);
        // A missing group and a switched-off one get the same answer, so the caller cannot tell
        // them apart. An unset stopFlag counts as active.
        if (!stored.data || stored.data->stopFlag.value_or(false))
            co_return Answer::failure(Texts::lookup(QStringLiteral("data_not_exist")));
        CustomMenuGroupDTO dto = stored.data->toDTO();
        // Unlike the list query, which joins a few product columns into the button's row, this
        // path attaches a whole product record to each button through the product search.
        auto withProducts = _getMenuItemsMaterialInfoList(id);
        const ApiResponse<QList<CustomMenuItemDTO>> buttons = co_await withProducts;
        // The failure's text is built by toString; the callback it needs for the data part
        // contributes nothing, so no button list can end up in the message.
        if (!buttons.isSuccess())
            co_return Answer::failure(buttons.toString([](const QList<CustomMenuItemDTO> &) {
                return QString();
            }));
        if (buttons.data && !buttons.data->isEmpty())
            dto.items = *buttons.data;
        co_return Answer::success(ActionData::of(std::move(dto)));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Works in three steps: read the group's buttons, ask the product search once for all their
// distinct codes, then match the products back to the buttons by code. One search for the whole
// group replaces a look-up per button.
QCoro::Task<ApiResponse<QList<CustomMenuItemDTO>>>
CustomMenuGroupService::_getMenuItemsMaterialInfoList(QString clientGroupID)
{
    using Answer = ApiResponse<QList<CustomMenuItemDTO>>;
    CustomMenuItemDataService items;
    auto read = items.listByParentIdAsync(clientGroupID, s_localCall);
    const ApiResponse<QList<CustomMenuItemDTO>> stored = co_await read;
    QList<CustomMenuItemDTO> buttons = stored.data.value_or(QList<CustomMenuItemDTO>());
    // Distinct codes in the order of their first appearance. Buttons with codes A, B, A and one
    // without a code give the list A, B.
    QStringList codes;
    for (const CustomMenuItemDTO &button : buttons) {
        const QString code = button.materialCode.value_or(QString());
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    // Stops before the search, which would otherwise run with an empty code list as its filter.
    if (codes.isEmpty())
        co_return Answer::success(QList<CustomMenuItemDTO>());
    MaterialInfoFilter filter;
    const InfrastructureOptions &options = infraOptions();
    filter.deptCode = options.deptCode;
    // As the product grid asks: the channels bound to the terminal, else its
    // channel identities ("POS-SALE" names an identity, not a channel).
    filter.salesChannels = options.deviceSettings.bindChannels;
    filter.channelIdentityCodes = options.deviceSettings.salesChannels;
    filter.materialCodes = codes;
    // Caps the search at 1000 products. A button whose product is not in the reply is still
    // returned, just without materialInfo.
    filter.pageSize = materialLookUpLimit;
    MaterialInfoDataService products;
    auto search = products.queryMaterialInfos(std::move(filter));
    const ApiResponse<QList<MaterialInfoBrief>> found = co_await search;
    if (!found.isSuccess())
        co_return Answer::failure(found.message);
    // Indexed by code so that each button needs one look-up. When several products share a code
    // the first one found wins, so the order of the search result decides which is shown.
    QHash<QString, Json> byCode;
    for (const MaterialInfoBrief &product : found.data.value_or(QList<MaterialInfoBrief>())) {
        const QString code = product.materialCode.value_or(QString());
        if (!byCode.contains(code))
            byCode.insert(code, product.toJson());
    }
    // Iterates by reference because the product is written into the list that is returned. Several
    // buttons may name the same code, and each gets its own copy of the JSON.
    for (CustomMenuItemDTO &button : buttons) {
        const auto it = byCode.constFind(button.materialCode.value_or(QString()));
        if (it != byCode.constEnd())
            button.materialInfo = *it;
    }
    co_return Answer::success(std::move(buttons));
}

// A plain function, not a coroutine: the id is written into the caller's group before the call
// returns, and the request holds a copy. The caller's object therefore need not live until the
// task ends, and changes made to it meanwhile do not reach the save.
QCoro::Task<ApiResponse<BooleanResult>> CustomMenuGroupService::saveCustomMenuAsync(CustomMenuGroupDTO &group)
{
    SaveCustomMenuRequest request;
    // Decided before the id is filled in, because afterwards a new group looks like a stored one.
    // A first save with no id sends isNew true with a fresh UUID; a second save of the same object
    // finds that id and sends false.
    request.isNew = group.clientGroupID.value_or(QString()).isEmpty();
    if (request.isNew)
        group.clientGroupID = IdGenerator::instance().uuidV4();
    request.group = group;
    return saveCustomMenu(std::move(request));
}

QCoro::Task<ApiResponse<BooleanResult>>
CustomMenuGroupService::saveCustomMenu(SaveCustomMenuRequest request)
{
    try {
        auto task = commonActionAsync<BooleanResult>(saveAction, request, &BooleanResult::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<BooleanResult>::failure(e);
    }
}

// The check for a missing group comes before the transaction is opened, since saveOnConnection
// dereferences the optional without testing it.
QCoro::Task<> CustomMenuGroupService::saveInOwnDatabase(SaveCustomMenuRequest request)
{
    if (!request.group)
        throw PosError(QStringLiteral("group is required"));
    const QString now = TimeText::nowLocalText();
    // The callback owns copies of the request and the time, so it does not depend on this frame's
    // variables. An exception from saveOnConnection leaves the callback before it can report true,
    // and reaches the caller through the await.
    auto saving = dbDataProvider().runInTransaction<bool>([request, now](SqliteConnection &connection) {
        saveOnConnection(connection, request, now);
        return true;
    });
    co_await saving;
}

// Needs request.group to be set and a transaction to be open on the connection. It writes the
// header first, then deletes the group's buttons and inserts the request's, so the stored layout
// is exactly the one sent. A request without items leaves the group with no buttons.
void CustomMenuGroupService::saveOnConnection(SqliteConnection &connection,
                                              const SaveCustomMenuRequest &request,
                                              const QString &now)
{
    const CustomMenuGroupDTO &group = *request.group;
    const QString id = group.clientGroupID.value_or(QString());
    if (id.isEmpty())
        throw PosError(QStringLiteral("clientGroupID is required"));
    const QString groupTable = CustomMenuGroup::tableName();
    const QString itemTable = CustomMenuItemDTO::tableName();
    CustomMenuGroup header;
    // A new group starts at version 1.0 with syncStatus 1, which puts it in line for upload. With
    // the abort conflict rule an id that already exists raises an error instead of overwriting the
    // other group.
    if (request.isNew) {
        header.clientGroupID = id;
        header.deptCode = group.deptCode;
        header.groupName = group.groupName;
        header.row = group.row;
        header.column = group.column;
        header.pageCount = group.pageCount;
        header.pageJson = group.pageJson;
        header.stopFlag = group.stopFlag;
        header.localBillTime = now;
        header.dVersion = 1.0;
        header.syncStatus = 1;
        DbOperations::insertRow(connection, groupTable, RecordRows::toRow(header),
                                ConflictAlgorithm::abort);
    } else {
        // The stored row is read for the two values that must not come from the request: the
        // original localBillTime, which orders the list, and the version the next one is derived
        // from.
        std::optional<CustomMenuGroup> stored;
        DbOperations::forEachRow(connection,
                                 QStringLiteral("SELECT * FROM %1 WHERE clientGroupID = ?").arg(groupTable),
                                 {Json(id)}, [&stored](Json &&row) {
                                     stored = CustomMenuGroup::fromJson(row);
                                     // Answering false ends the iteration; one row is enough for a
                                     // single id.
                                     return false;
                                 });
        header = group.toLocalModel();
        header.deptCode = group.deptCode;
        // Set at every save, also on a group already uploaded, so a changed layout goes to the
        // cloud again.
        header.syncStatus = 1;
        header.localBillTime = stored ? stored->localBillTime : std::nullopt;
        header.dVersion = stored ? std::optional<double>(stored->getNewVersion()) : std::nullopt;
        DbOperations::updateRows(connection, groupTable, RecordRows::toRow(header),
                                 {QStringLiteral("clientGroupID = ?"), {Json(id)}});
    }
    // Has to come before the inserts: they use the same group id, so a later delete would remove
    // the new buttons too.
    DbOperations::deleteRows(connection, itemTable, QStringLiteral("clientGroupID = ?"), {Json(id)});
    // The group's buttons are all gone, so their numbers cannot collide; one
    // prepared statement serves every button.
    DbOperations::BatchInserter buttons(connection, itemTable);
    // The columns are matched once for all buttons, not for each.
    const RecordRows::RowMaker<CustomMenuItemDTO> rowOf(CustomMenuItemDTO::tableDefine());
    // Numbers follow the order of the list and start at 1 at each save: three buttons get 1, 2 and
    // 3 whatever numbers they arrived with. The loop takes each button by value, as the request is
    // const.
    qint64 number = 0;
    for (CustomMenuItemDTO button : group.items.value_or(QList<CustomMenuItemDTO>())) {
        button.groupSubID = ++number;
        button.clientGroupID = id;
        buttons.insert(rowOf(button));
    }
    // Called before the transaction's callback returns, so buttons still held in the batch are
    // written under the same transaction as the header.
    buttons.flush();
}

// Turns the throwing save into an answer: reaching the line after the await means the transaction
// went through, and an exception becomes a failure with its text.
QCoro::Task<ApiResponse<ActionData>>
CustomMenuGroupService::_serverNodeSave(SaveCustomMenuRequest request)
{
    using Answer = ApiResponse<ActionData>;
    try {
        auto saving = saveInOwnDatabase(std::move(request));
        co_await saving;
        BooleanResult done;
        done.result = true;
        co_return Answer::success(ActionData::of(std::move(done)));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// The id alone chooses the path: an empty one inserts a new header under a fresh UUID, a present
// one must name a stored row, which is then updated. Success returns the group as it was passed
// in, plus the id; it is not read again.
QCoro::Task<ApiResponse<CustomMenuGroupDTO>>
CustomMenuGroupService::saveCustomMenuGroupMainAsync(CustomMenuGroupDTO group)
{
    using Answer = ApiResponse<CustomMenuGroupDTO>;
    try {
        const QString id = group.clientGroupID.value_or(QString());
        if (id.isEmpty()) {
            group.clientGroupID = IdGenerator::instance().uuidV4();
            CustomMenuGroup header;
            header.clientGroupID = group.clientGroupID;
            header.deptCode = group.deptCode;
            header.groupName = group.groupName;
            header.row = group.row;
            header.column = group.column;
            header.pageCount = group.pageCount;
            header.stopFlag = group.stopFlag;
            header.pageJson = group.pageJson;
            header.localBillTime = TimeText::nowLocalText();
            header.dVersion = 1.0;
            header.syncStatus = 1;
            // Unlike the handlers' calls, the reads and writes of this method pass no s_localCall
            // and so run under the base class's default call options.
            auto adding = addAsync(header);
            const ApiResponse<int> added = co_await adding;
            if (!added.isSuccess())
                co_return Answer::failure(added.message);
            co_return Answer::success(std::move(group));
        }
        auto read = getByIdAsync(id);
        const ApiResponse<CustomMenuGroup> stored = co_await read;
        if (!stored.isSuccess())
            co_return Answer::failure(stored.message);
        if (!stored.data)
            co_return Answer::failure(Texts::lookup(QStringLiteral("data_not_exist")));
        // Starts from the stored row and overlays the editable fields, so the rest, localBillTime
        // among them, survives the update.
        CustomMenuGroup header = *stored.data;
        header.groupName = group.groupName;
        header.row = group.row;
        header.column = group.column;
        header.pageCount = group.pageCount;
        header.pageJson = group.pageJson;
        header.stopFlag = group.stopFlag;
        header.deptCode = group.deptCode;
        header.syncStatus = 1;
        // Derived from the stored version, not from the one in the passed group, which may be out
        // of date. The changed version is also what keeps an upload in progress from marking this
        // edit as sent.
        header.dVersion = stored.data->getNewVersion();
        auto writing = updateAsync(header, id);
        const ApiResponse<int> written = co_await writing;
        if (!written.isSuccess())
            co_return Answer::failure(written.message);
        co_return Answer::success(std::move(group));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Only fetches; nothing is written to the local tables here, so storing the result is up to the
// caller.
QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
CustomMenuGroupService::cloudListSync(LatestSearch search)
{
    using Answer = ApiResponse<QList<CustomMenuGroupDTO>>;
    try {
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto query = cloud.listQueryAsync<CustomMenuGroupDTO>(
            QStringLiteral("datasync/customer-group"), search, &CustomMenuGroupDTO::fromJson);
        co_return co_await query;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<QList<CustomMenuGroupDTO>> CustomMenuGroupService::listLocalToSync()
{
    QList<CustomMenuGroupDTO> groups;
    try {
        // The 1 is the value both saves write. A group leaves this list when
        // syncCustomGroupToCloud sets its row to 2.
        auto read = queryListAsync({.whereArgs = {Json(1)}, .whereSql = QStringLiteral("syncStatus = ?")},
                                   s_localCall);
        const ApiResponse<QList<CustomMenuGroup>> waiting = co_await read;
        if (!waiting.isSuccess()) {
            logI(QStringLiteral("Custom menu groups to upload not read"), waiting.message);
            co_return groups;
        }
        CustomMenuItemDataService items;
        for (const CustomMenuGroup &group : waiting.data.value_or(QList<CustomMenuGroup>())) {
            CustomMenuGroupDTO dto = group.toDTO();
            auto readItems = items.listByParentIdAsync(group.clientGroupID.value_or(QString()),
                                                       s_localCall);
            ApiResponse<QList<CustomMenuItemDTO>> buttons = co_await readItems;
            if (buttons.isSuccess() && buttons.data && !buttons.data->isEmpty())
                dto.items = std::move(*buttons.data);
            groups.append(std::move(dto));
        }
    } catch (const std::exception &e) {
        logI(QStringLiteral("Custom menu groups to upload not read"), e);
        // An exception midway drops the groups already gathered, so the caller gets a complete
        // pass or an empty list.
        groups.clear();
    }
    co_return groups;
}

// Uploads first and touches the local rows only after the cloud has answered with the group. Any
// earlier failure leaves syncStatus at 1, so the group is picked up again by listLocalToSync.
QCoro::Task<ApiResponse<BooleanResult>>
CustomMenuGroupService::syncCustomGroupToCloud(CustomMenuGroupDTO group)
{
    using Answer = ApiResponse<BooleanResult>;
    try {
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto post = cloud.addOneAsync<CustomMenuGroupDTO>(QStringLiteral("data/customer-group"),
                                                          group, &CustomMenuGroupDTO::fromJson);
        const ApiResponse<CustomMenuGroupDTO> reply = co_await post;
        if (!reply.isSuccess())
            co_return Answer::failure(reply.message);
        if (!reply.data)
            throw PosError(QStringLiteral("the cloud answered the upload without the group"));

        const QString groupId = group.clientGroupID.value_or(QString());
        // A reply without a pid writes null into both tables.
        const Json pid = reply.data->pid ? Json(*reply.data->pid) : Json(nullptr);
        // Only the version that went up is marked: an edit saved while the
        // upload was on the wire keeps its 1 and goes up next time. The
        // answers of both updates leave the result as it is.
        const Json uploadedVersion =
            Decimal::fromDouble(group.dVersion.value_or(0)).rounded(2).toDouble();
        // Both sides are rounded to two decimals, because doubles that mean the same version can
        // differ in their last bits: 1.1 and 1.1000000000000001 both compare as 1.1. A missing
        // version counts as 0 on both sides. If an edit has moved the row from 1.0 to another
        // version, the condition matches nothing and the row keeps its 1.
        auto markGroup = updateValuesAsync(
            Json{{"syncStatus", 2}, {"pid", pid}},
            QStringLiteral("clientGroupID = ? AND ROUND(IFNULL(dVersion, 0), 2) = ?"),
            {Json(groupId), uploadedVersion}, s_localCall);
        const ApiResponse<int> marked = co_await markGroup;
        if (!marked.isSuccess())
            logI(QStringLiteral("Uploaded custom menu group not marked"), marked.message);
        CustomMenuItemDataService items;
        // Matched by group id alone, with no version check: the cloud's id belongs to the group
        // whichever version was uploaded.
        auto markItems = items.updateValuesAsync(Json{{"groupPID", pid}},
                                                 QStringLiteral("clientGroupID = ?"),
                                                 {Json(groupId)}, s_localCall);
        const ApiResponse<int> linked = co_await markItems;
        if (!linked.isSuccess())
            logI(QStringLiteral("Buttons of an uploaded custom menu group not linked"),
                 linked.message);

        BooleanResult result;
        // The upload itself has succeeded by now, so the result is true even if a local update was
        // only logged as failed.
        result.result = true;
        result.message = reply.message;
        co_return Answer::success(std::move(result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
