#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/save_bill_operation_result.h"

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
    // transaction. A payment whose request id already has a bill is applied
    // once only.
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

protected:
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    _serverNodeCommitSalesOrder(SalesOrderMainDTO order);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _serverNodeUpdatePayment(SalesPaymentBillReq request);

private:
    QList<CustomActionHandler> salesOrderWriteActionHandlers();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _saveAction(SalesOrderMainDTO order);
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _paymentAction(SalesPaymentBillReq request);
};
