#pragma once

#include "common/api_response.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_queries.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/data_service_base.h"
#include "provider/sqlite_connection.h"
#include "services/promotion_calculator/model/sell_promotion_qc.h"

#include <qcoro/qcorotask.h>

#include <optional>

// The promotions in force for an order, with their rules, rewards and
// scopes, and the product facts of its lines, always from the local tables:
// the calculator runs only where the database is.
class SellPromotionDataLocalService : public DataServiceBase {
public:
    // In query order: group, priority, the department's before the others,
    // the higher code first. A database failure or an unreadable query date
    // answers "1001".
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPromotionDTO>>>
    listQueryAsync(SellPromotionQC query);
    // Each product once, in no given order; no codes read nothing.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>
    listMaterialInfoByMaterialCodes(MaterialCodesQuery query);
    // Nothing for no codes; a failure passes to the caller.
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialInfoAuxSortBrief>>>
    listLocalMaterialInfoAuxSorts(MaterialRelateKeyQuery query);

    // The same reads on the database thread; failures pass to the caller.
    // A promotion with an unreadable date is dropped and logged.
    static QList<SellPromotionDTO> readPromotions(SqliteConnection &connection,
                                                  const SellPromotionQC &query);
    // As readPromotions, taken from the connection's memo while the database
    // is unchanged since an earlier read of the same query and day. key is
    // keptKey(query), worked out once by the caller, which keeps more under it.
    static QList<SellPromotionDTO> readKeptPromotions(SqliteConnection &connection,
                                                      const SellPromotionQC &query,
                                                      const std::optional<QString> &key);
    // The memo key readKeptPromotions keeps the query's answer under; none
    // when the query's day cannot be read (nothing is kept then).
    static std::optional<QString> keptKey(const SellPromotionQC &query);
    static QList<MaterialInfoBrief> readMaterialInfos(SqliteConnection &connection,
                                                      const QStringList &materialCodes);

    // Whether the promotion table is known to the database.
    static bool promotionsRegistered();

    static QStringList batchedStatements();
};
