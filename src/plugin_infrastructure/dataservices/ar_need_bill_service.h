#pragma once

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/payment_bill_req.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "dataservices/model/ar/ar_need_id_set.h"
#include "dataservices/model/ar/ar_need_qc.h"
#include "dataservices/model/ar/ar_outstanding_qc.h"
#include "dataservices/model/ar/credit_note_total_dto.h"
#include "dataservices/model/common_action_result.h"
#include "dataservices/model/pager_record.h"
#include "dataservices/model/save_bill_operation_result.h"
#include "dataservices/model/xs/sales_product_history.h"

#include <QList>
#include <QString>
#include <QStringList>

// The data service of the stored receivable bills.
class ArNeedBillService : public GenericDataProvider<ArNeedBillLocal> {
public:
    // Reads and queries of the bills: one bill, the bills of a sales order,
    // the receivable and outstanding queries and two cloud reads.
    static const QString getOneByIDAction;

    // From the cloud by both ids (the client id when given); otherwise the
    // action "getOneByID", which reads by the client id only.
    [[nodiscard]] QCoro::Task<ApiResponse<ArNeedBillDTO>> getOneByID(ArNeedIdSet idSet,
                                                                     bool isFromCloud = false);
    // The stored bill of that client id with its names filled in; "1001"
    // with the data-not-exist text when none is stored.
    [[nodiscard]] QCoro::Task<ApiResponse<ArNeedBillDTO>> getOneByRequestID(QString id,
                                                                            bool fromCloud);
    // The first stored bill of the sales order, in any department, paid or
    // not. An empty code answers success without data.
    [[nodiscard]] QCoro::Task<ApiResponse<ArNeedBillDTO>>
    getUnpaidInvoiceBySaleOrder(QString saleOrderCode);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
    getArNeedListBySaleOrder(QString saleOrderCode);
    // Newest first by local bill time.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
    queryArNeeds(ArNeedQC query, bool isFromCloud = false);
    // The bills of queryArNeeds (stored ones), each with its header columns,
    // billAmount, totalDeductAmount, totalGSTAmount and activities only:
    // SQLite takes them out of the stored documents, so a day of bills is not
    // parsed whole.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> queryArNeedTotals(ArNeedQC query);
    // The customer's unpaid bills, latest made first; amounts turned round
    // unless only credit notes are asked for.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
    listQueryOutstandings(ArOutstandingQC query);
    [[nodiscard]] QCoro::Task<ApiResponse<CreditNoteTotalDTO>>
    cloudQueryTotalCreditNote(QString cusCode);
    [[nodiscard]] QCoro::Task<ApiResponse<PagerRecord<SalesProductHistoryItemDTO>>>
    cloudListInvoicesMaterialHistory(SalesProductQuery query);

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
    // Several payments as one booking (an offset's pairs): with the data
    // here, one transaction under the locks of every bill and order they
    // touch, so a failure books none of them; on a server node's client one
    // call each, where a payment already booked by its request id is skipped,
    // so the same list sent again books only what is missing.
    struct QueuedNeedPayment {
        PaymentBillReq payment;
        qint64 syncStatus = 1;
    };
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    addNeedPayments(QList<QueuedNeedPayment> payments);
    // Queues a credit note kept back from upload, with its refund payments
    // still held back. A code not stored answers success.
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    changeCreditNoteReadyToSync(QString deptCode, QString needBillCode);

    QList<CustomActionHandler> registerServerNodeActionHandlers() override;

protected:
    // Success without data when no bill has the set's client id.
    [[nodiscard]] QCoro::Task<ApiResponse<ArNeedBillDTO>> _serverNodeGetOneByID(ArNeedIdSet idSet);
    // Each answers the bill completed from the master data; a step skips
    // what the bill lacks, and a failed read leaves its fields as they were.
    [[nodiscard]] QCoro::Task<ArNeedBillDTO> _fillMaterialInfo(ArNeedBillDTO bill,
                                                               CallOptions call = {});
    [[nodiscard]] QCoro::Task<ArNeedBillDTO> _fillCustomerInfo(ArNeedBillDTO bill);
    [[nodiscard]] QCoro::Task<ArNeedBillDTO> _fillUserInfo(ArNeedBillDTO bill,
                                                           CallOptions call = {});
    // The variant codes of the product whose identity code that is; empty
    // when there is none or a read fails.
    [[nodiscard]] QCoro::Task<QStringList> _getMatchedProductCode(QString itemCode);
    // The handler of "addAndPayArNeed", on the machine that holds the data.
    [[nodiscard]] QCoro::Task<ApiResponse<SaveBillOperationResult>>
    _serverNodeCommitArNeed(ArNeedAddPayReq request);
    // The payment on the local copy of its bill. requireStored: a bill not
    // stored is an error, not "nothing to update".
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _updateLocalNeedPaidInfo(PaymentBillReq payment, qint64 syncStatus, bool requireStored = true);

private:
    QList<CustomActionHandler> arNeedReadActionHandlers();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _getOneAction(ArNeedIdSet idSet);
    [[nodiscard]] QCoro::Task<ArNeedBillDTO> filledBill(ArNeedBillDTO bill, CallOptions call);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>
    billsBySaleOrder(QString saleOrderCode);
    QList<CustomActionHandler> arNeedPaymentActionHandlers();
    [[nodiscard]] QCoro::Task<ApiResponse<ActionData>> _commitAction(ArNeedAddPayReq request);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _payStoredNeed(PaymentBillReq payment, qint64 syncStatus, bool requireStored);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _payNeedThroughNode(PaymentBillReq payment, qint64 syncStatus, bool requireStored);
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    _payStoredNeeds(QList<QueuedNeedPayment> payments);
};
