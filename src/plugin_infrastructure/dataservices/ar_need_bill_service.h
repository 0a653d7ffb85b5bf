#pragma once

#include "data/business/ar_need_bill_local.h"
#include "data/business/payment_bill_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/save_bill_operation_result.h"

// The data service of the stored receivable bills.
class ArNeedBillService : public GenericDataProvider<ArNeedBillLocal> {
public:
    // Creating and paying bills, and releasing credit notes for upload.
    static const QString addAndPayArNeedAction;

    // Creates the bill with its payment: in the cloud with isFromCloud, else
    // through the action "addAndPayArNeed", here or on the server node.
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    addAndPayArNeed(ArNeedAddPayReq request, bool isFromCloud = false);
    // Books a payment on a stored bill and its sales order; with isFromCloud
    // the cloud books it first and the local copy follows before the answer.
    // forceInsertPayment changes nothing.
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    addNeedPayment(PaymentBillReq payment, bool isFromCloud = false, qint64 syncStatus = 1,
                   bool forceInsertPayment = false);
    // Queues a credit note kept back from upload, with its refund payments
    // still held back. A code not stored answers success.
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    changeCreditNoteReadyToSync(QString deptCode, QString needBillCode);

    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

protected:
    // The handler of "addAndPayArNeed", on the machine that holds the data.
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    _serverNodeCommitArNeed(ArNeedAddPayReq request);
    // The payment on the local copy of its bill. requireStored: a bill not
    // stored is an error, not "nothing to update".
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _updateLocalNeedPaidInfo(PaymentBillReq payment, qint64 syncStatus, bool requireStored = true);

private:
    QList<CustomActionHandler> arNeedPaymentActionHandlers();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _commitAction(ArNeedAddPayReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _payStoredNeed(PaymentBillReq payment, qint64 syncStatus, bool requireStored);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _payNeedThroughNode(PaymentBillReq payment, qint64 syncStatus, bool requireStored);
};
