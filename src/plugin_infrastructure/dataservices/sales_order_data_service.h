#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_qc.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/save_bill_operation_result.h"
#include "dataservices/model/xs/sales_order_id_set.h"
#include "provider/sql_statement_builder.h"

#include <QList>
#include <QString>

// The data service of the stored sales orders. Saving, paying, listing and
// fetching are actions: they run in this process on a terminal with its own
// data and on the server node for its clients, so each handler works on the
// database of the machine that holds the data.
class SalesOrderDataService : public GenericDataProvider<SalesOrderLocal> {
public:
    static const QString saveSalesOrderAction;
    static const QString updatePaymentAction;

    // Stores the order, numbering it when it has no code yet. A processed
    // order (paid, invoiced or queued for upload) is only confirmed: the same
    // lines answer its code, changed lines are refused.
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    commitSalesOrder(SalesOrderMainDTO order);

    // Books a payment on the order: its bill (new, or the invoice it tops
    // up), the payment row, the order's amounts and accounted quantities and,
    // for a refund, the returned stock of the refunded order, all in one
    // transaction. A payment is applied once per request id, whatever its
    // kind (first payment, top-up of an invoice, deposit): a repeat answers
    // success and changes nothing.
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    updatePayment(QString clientOrderMainID, SalesPaymentBillReq request);

    // Deletes the order while nothing is booked on it (held, or left unpaid
    // by a hand-over to payment); a processed order is refused and kept. A
    // missing one answers success.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    removeHoldOrder(QString clientOrderMainID);

    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

    // An order counts as processed once a payment or invoice is booked on it
    // or it is queued for upload.
    static bool isProcessed(std::optional<qint64> eAccountedCount,
                            std::optional<qint64> syncStatus);
    // Whether the incoming order's lines differ from the stored order's:
    // another count, or other money-rounded sums of amount or quantity.
    static bool _salesOrderIsChanged(const SalesOrderMainDTO &incoming,
                                     const SalesOrderMainDTO &stored);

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
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    _serverNodeCommitSalesOrder(SalesOrderMainDTO order);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _serverNodeUpdatePayment(SalesPaymentBillReq request);

private:
    QList<CustomActionHandler> salesOrderWriteActionHandlers();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _saveAction(SalesOrderMainDTO order);
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _paymentAction(SalesPaymentBillReq request);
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
