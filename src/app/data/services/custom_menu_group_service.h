#pragma once

#include "data/common/latest_search.h"
#include "data/model/custom_menu_group.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/gy/custom_menu_query.h"

#include <QList>

class SqliteConnection;

// What the save action carries: the group with its buttons, and whether it
// is new (its id was made by the caller).
class SaveCustomMenuRequest : public JsonRecord<SaveCustomMenuRequest> {
public:
    bool isNew = false;
    std::optional<CustomMenuGroupDTO> group;

    static const RecordSchema<SaveCustomMenuRequest> &schema();
};

// The data service of the custom menu groups, with their synchronisation
// with the cloud. Reads and the layout save run where the tables are: here,
// or on the server node for its clients.
class CustomMenuGroupService : public GenericDataProvider<CustomMenuGroup> {
public:
    static inline const QString queryListAction = QStringLiteral("queryList");
    static inline const QString queryOneAction = QStringLiteral("queryOneMenuGroup");
    static inline const QString saveAction = QStringLiteral("saveCustomMenu");
    // Products looked up for one group's buttons.
    static constexpr qint64 materialLookUpLimit = 1000;

    // The department's groups that are not switched off, oldest first.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
    queryCustomMenuAsync(CustomMenuQuery query);
    [[nodiscard]] QCoro::Task<ApiResponse<CustomMenuGroupDTO>> queryOneCustomMenu(CustomMenuQuery query);
    // Header, removal of the old buttons and the new buttons in one
    // transaction. A new group gets its id here, written into `group` before
    // the save starts, so that a second save updates the same row.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> saveCustomMenuAsync(CustomMenuGroupDTO &group);
    // The header only; answers the group with its id.
    [[nodiscard]] QCoro::Task<ApiResponse<CustomMenuGroupDTO>>
    saveCustomMenuGroupMainAsync(CustomMenuGroupDTO group);

    QList<CustomActionHandler> registerServerNodeActionHandlers() override;
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _serverNodeQueryList(CustomMenuQuery query);
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>>
    _serverNodeQueryOneMenuGroup(CustomMenuQuery query);
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _serverNodeSave(SaveCustomMenuRequest request);
    // The group's buttons, each with its product record when the product
    // search finds it; empty when no button names a product.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomMenuItemDTO>>>
    _getMenuItemsMaterialInfoList(QString clientGroupID);

    // The save's writes on one connection; the caller holds the transaction.
    static void saveOnConnection(SqliteConnection &connection, const SaveCustomMenuRequest &request,
                                 const QString &now);

    // The cloud's groups changed since the search's fromUpdateAt, with their
    // buttons.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
    cloudListSync(LatestSearch search);

    // The local groups waiting for upload, each with its buttons when it has
    // any; empty when none waits or the read fails.
    [[nodiscard]] QCoro::Task<QList<CustomMenuGroupDTO>> listLocalToSync();

    // Uploads one group; on success its row is marked as pushed with the
    // cloud's id, and its buttons carry that id. A failed local update leaves
    // the group waiting, so it is uploaded again.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    syncCustomGroupToCloud(CustomMenuGroupDTO group);

private:
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> saveCustomMenu(SaveCustomMenuRequest request);
    // The save in this terminal's own database, in one transaction. Throws.
    [[nodiscard]] static QCoro::Task<> saveInOwnDatabase(SaveCustomMenuRequest request);
};

extern template class RecordSchema<SaveCustomMenuRequest>;
