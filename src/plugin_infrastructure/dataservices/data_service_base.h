#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/provider_types.h"
#include "config/infrastructure_remote_access_settings.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The two arguments most data-service calls share, named at the call site:
// service.removeByIdAsync(id, std::nullopt, {.providerType = ProviderTypes::local}).
struct CallOptions {
    // Absent or empty (or holding only "host"): the standard headers are built.
    std::optional<RequestHeaders> headers = std::nullopt;
    // Absent means config: the options decide.
    std::optional<ProviderTypes> providerType = std::nullopt;
};

// The operations that the server node's routes run on a service found by name.
enum class NodeOperation {
    rawQueryMapList,
    getById,
    listByParentId,
    listByIds,
    listByParentIds,
    queryOne,
    queryList,
    queryPage,
    rawQueryList,
    add,
    clearAndAddList,
    addList,
    update,
    updateValues,
    removeById,
    removeByParentId,
    clear,
    filterList,
    commonActionMap,
    commonActionMapList,
};

struct NodeCall {
    NodeOperation operation = NodeOperation::getById;
    QString id;
    std::optional<QString> parentId;
    QString actionCode;
    // The request body's JSON object. Its statement and condition texts come
    // from another terminal: on the local database they take the provider's
    // guarded path.
    std::optional<Json> body;
};

// Root of every data service.
class DataServiceBase {
public:
    virtual ~DataServiceBase() = default;

    // Throws PosError when a required body or field is absent, before
    // anything runs; the answer's data is in its JSON form.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<Json>> serveNodeCallAsync(NodeCall call,
                                                                            CallOptions options);

    // The given type, unless it is absent or config: then the options' type.
    static ProviderTypes getProviderType(std::optional<ProviderTypes> providerType);
};
