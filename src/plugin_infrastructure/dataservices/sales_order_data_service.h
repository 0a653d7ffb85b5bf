#pragma once

#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_qc.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/xs/sales_order_id_set.h"
#include "provider/sql_statement_builder.h"

#include <QList>
#include <QString>

// The data service of the stored sales orders.
class SalesOrderDataService : public GenericDataProvider<SalesOrderLocal> {
public:
    // ---- listing and fetching orders (sales_order_queries.cpp) ----

    // Run here on a terminal with its own database, on the server node for
    // its clients.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SalesOrderMainDTO>>>
    querySalesOrdersAsync(SalesOrderQC query);
    [[nodiscard]] QCoro::Task<ApiResponse<SalesOrderMainDTO>>
    getSalesOrderByIdSet(SalesOrderIdSet idSet);

    // The handlers of the two read actions, on the machine that holds the
    // orders; every read goes to its own database.
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>>
    _optimizedLocalSalesOrderQuery(SalesOrderQC query);
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>>
    _serverNodeGetSalesOrderByIdSet(SalesOrderIdSet idSet);

    // At least 6 characters, each a letter A to Z, a digit, "_" or "-".
    static bool _isLikelyOrderCode(const QString &text);
    // Whether some line's price lies within the query's bounds; an order
    // without lines fails when a bound is set. Without bounds every order passes.
    static bool _orderFilter(const SalesOrderMainDTO &order, const SalesOrderQC &query);
    // The lists in order, each orderCode once at its first place; orders
    // without an orderCode are dropped.
    static QList<SalesOrderMainDTO>
    _mergeAndDeduplicateResults(const QList<QList<SalesOrderMainDTO>> &lists);

protected:
    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

private:
    // "getSalesOrderByIdSetAction" and "listSalesOrdersAction".
    static QList<CustomActionHandler> salesOrderQueryActionHandlers(SalesOrderDataService *service);

    // The orders of one statement that pass the price filter; a failing
    // statement gives none.
    [[nodiscard]] QCoro::Task<QList<SalesOrderMainDTO>>
    _executeOptimizedQuery(SqlStatement statement, SalesOrderQC query);
    [[nodiscard]] QCoro::Task<QList<SalesOrderMainDTO>>
    _searchByOrderCode(SalesOrderQC query, SqlStatement conditions, QString text);
    [[nodiscard]] QCoro::Task<QList<SalesOrderMainDTO>>
    _complexSearch(SalesOrderQC query, SqlStatement conditions, QString text);
    [[nodiscard]] QCoro::Task<QList<SalesOrderMainDTO>>
    _searchOrdersWithText(SalesOrderQC query, SqlStatement conditions, QString text);
    [[nodiscard]] static QCoro::Task<QStringList> _getMatchedProductCodes(QString text);
    [[nodiscard]] static QCoro::Task<SalesOrderMainDTO> _fillMaterialInfo(SalesOrderMainDTO order);
    [[nodiscard]] static QCoro::Task<SalesOrderMainDTO> _fillCustomerInfo(SalesOrderMainDTO order);
    [[nodiscard]] static QCoro::Task<SalesOrderMainDTO> _fillUserInfo(SalesOrderMainDTO order);
};
