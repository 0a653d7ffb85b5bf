// The push handlers of the documents, cash, logs and customers.
#include "sync_business_data_service.h"

#include "data/application/service/ar_need_bill_sync_data_service.h"
#include "data/application/service/attendance_sync_data_service.h"
#include "data/application/service/cash_sync_data_service.h"
#include "data/application/service/channel_pay_sync_data_service.h"
#include "data/application/service/customer_sync_data_service.h"
#include "data/application/service/finalise_taking_sync_data_service.h"
#include "data/application/service/login_log_sync_data_service.h"
#include "data/application/service/pending_upload.h"
#include "data/application/service/print_log_sync_data_service.h"
#include "data/application/service/printer_sync_data_service.h"
#include "data/application/service/sales_order_sync_data_service.h"

using PendingUpload::Waiting;

namespace {

// A waiting row that cannot be read back stays as it is and is named.
void skip(QStringList &skipped, const QString &message)
{
    logE(message);
    skipped.append(message);
}

} // namespace

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncPrintLogToCloud(DbVersion version)
{
    PrintLogSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<PrintLogBrief, PrintLogBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<PrintLogBrief> row) {
            return service.syncPrintLogToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCustomerToCloud(DbVersion version)
{
    CustomerSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<CustomerBrief, CustomerBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<CustomerBrief> row) {
            return service.syncCustomerToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncLoginLogToCloud(DbVersion version)
{
    LoginLogSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<LoginLogBrief, LoginLogBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<LoginLogBrief> row) {
            return service.syncLoginLogToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncSalesOrders(DbVersion version)
{
    SalesOrderSyncDataService orders(m_db);
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.deptCode = PendingUpload::currentDeptCode();
    query.holdOrderFlag = 0;
    query.syncStatus = 1;
    auto read = orders.listWaitToPushSalesOrders(query);
    ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>> waiting = co_await read;
    if (!waiting.hasSuccessData()) {
        const auto failed = waiting.withoutData<int>();
        auto deal = dealSyncResponse(failed, std::move(version));
        co_await deal;
        co_return failed;
    }
    int count = 0;
    QStringList skipped = waiting.data->skipped;
    for (Waiting<SalesOrderLocal> &row : waiting.data->rows) {
        RecordResult<SalesOrderMainDTO> readBack = row.record.toDTO();
        if (!readBack.isSuccess()) {
            skip(skipped, readBack.message());
            continue;
        }
        SalesOrderMainDTO order = std::move(readBack).value();
        auto look = customerForUpload(m_db, order.cusCode, order.clientCusID);
        const CustomerForUpload customer = co_await look;
        if (customer.wait)
            continue;
        if (customer.customer) {
            order.cusCode = customer.customer->cusCode;
            order.cusName = customer.customer->cusName;
            auto store = orders.updateSalesOrderLocalContent(order, std::move(row));
            ApiResponse<Waiting<SalesOrderLocal>> stored = co_await store;
            if (!stored.hasSuccessData())
                continue;
            row = std::move(*stored.data);
        }
        auto upload = orders.syncSalesOrderToCloud(std::move(order), std::move(row));
        const ApiResponse<Json> reply = co_await upload;
        if (reply.isSuccess())
            ++count;
    }
    auto end = PendingUpload::finish(*this, std::move(version), count, std::move(skipped));
    co_return co_await end;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncInvoices(DbVersion version)
{
    ArNeedBillSyncDataService bills(m_db);
    ArNeedSyncQC filter;
    filter.deptCode = PendingUpload::currentDeptCode();
    filter.syncStatus = 1;
    auto read = bills.listWaitToPushArNeedBills(filter);
    ApiResponse<PendingUpload::WaitingList<ArNeedBillLocal>> waiting = co_await read;
    if (!waiting.hasSuccessData()) {
        const auto failed = waiting.withoutData<int>();
        auto deal = dealSyncResponse(failed, std::move(version));
        co_await deal;
        co_return failed;
    }
    int count = 0;
    QStringList skipped = waiting.data->skipped;
    for (Waiting<ArNeedBillLocal> &row : waiting.data->rows) {
        RecordResult<ArNeedBillDTO> readBack = row.record.toDTO();
        if (!readBack.isSuccess()) {
            skip(skipped, readBack.message());
            continue;
        }
        ArNeedBillDTO bill = std::move(readBack).value();
        auto look = customerForUpload(m_db, bill.cusCode, bill.clientCusID);
        const CustomerForUpload customer = co_await look;
        if (customer.wait)
            continue;
        if (customer.customer) {
            bill.cusCode = customer.customer->cusCode;
            bill.cusName = customer.customer->cusName;
            auto store = bills.updateArNeedBillCusCode(bill, std::move(row));
            ApiResponse<Waiting<ArNeedBillLocal>> stored = co_await store;
            if (!stored.hasSuccessData())
                continue;
            row = std::move(*stored.data);
        }
        auto upload = bills.syncInvoiceToCloud(std::move(bill), std::move(row));
        const ApiResponse<Json> reply = co_await upload;
        if (reply.isSuccess())
            ++count;
    }
    auto end = PendingUpload::finish(*this, std::move(version), count, std::move(skipped));
    co_return co_await end;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncSalesPayments(DbVersion version)
{
    SalesOrderSyncDataService payments(m_db);
    SalesPaymentQc filter;
    filter.deptCode = PendingUpload::currentDeptCode();
    filter.syncStatus = 1;
    auto read = payments.listLocalPayments(filter);
    ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>> waiting = co_await read;
    if (!waiting.hasSuccessData()) {
        const auto failed = waiting.withoutData<int>();
        auto deal = dealSyncResponse(failed, std::move(version));
        co_await deal;
        co_return failed;
    }
    int count = 0;
    QStringList skipped = waiting.data->skipped;
    for (Waiting<SalesPaymentLocal> &row : waiting.data->rows) {
        RecordResult<SalesPaymentBillReq> readBack = row.record.toRequest();
        if (!readBack.isSuccess()) {
            skip(skipped, readBack.message());
            continue;
        }
        SalesPaymentBillReq payment = std::move(readBack).value();
        if (!payment.paymentReq) {
            skip(skipped, QStringLiteral("SalesPaymentLocal \"%1\": the payment has no paymentReq")
                              .arg(row.record.requestID.value_or(QString())));
            continue;
        }
        auto look =
            customerForUpload(m_db, payment.paymentReq->cusCode, payment.paymentReq->clientCusID);
        const CustomerForUpload customer = co_await look;
        if (customer.wait)
            continue;
        // The code goes up with the payment; the stored row stays as it is.
        if (customer.customer)
            payment.paymentReq->cusCode = customer.customer->cusCode;
        auto upload = payments.syncPaymentToCloud(std::move(row), std::move(payment));
        const ApiResponse<Json> reply = co_await upload;
        if (reply.isSuccess())
            ++count;
    }
    auto end = PendingUpload::finish(*this, std::move(version), count, std::move(skipped));
    co_return co_await end;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncChannelPayInfo(DbVersion version)
{
    ChannelPaySyncDataService service(m_db);
    auto task = PendingUpload::pushAll<ChannelPaymentActivity, Json>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<ChannelPaymentActivity> row) {
            return service.syncActivityToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncChannelPayTransInfo(DbVersion version)
{
    ChannelPaySyncDataService service(m_db);
    auto task = PendingUpload::pushAll<ChannelPaymentTransaction, Json>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<ChannelPaymentTransaction> row) {
            return service.syncTransToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCashFloat(DbVersion version)
{
    CashSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<CashFloatReq, Json>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<CashFloatReq> row) {
            return service.syncCashFlowToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCashDeclaration(DbVersion version)
{
    CashSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<CashDeclarationReq, Json>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<CashDeclarationReq> row) {
            return service.syncCashDeclarationToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncAttendanceToCloud(DbVersion version)
{
    AttendanceSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<AttendanceBrief, AttendanceBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<AttendanceBrief> row) {
            return service.syncAttendanceToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncPrinterDeviceToCloud(DbVersion version)
{
    auto task = PendingUpload::pushAll<PrinterDeviceBrief, PrinterDeviceBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [](Waiting<PrinterDeviceBrief> row) {
            return PrinterSyncDataService::syncPrinterDeviceToCloud(std::move(row));
        });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>>
SyncBusinessDataService::_syncFinaliseTakingsToCloud(DbVersion version)
{
    FinaliseTakingSyncDataService service(m_db);
    auto task = PendingUpload::pushAll<FinaliseTakingBillBrief, Json>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        [&service](Waiting<FinaliseTakingBillBrief> row) {
            return service.syncTakingsToCloud(std::move(row));
        });
    co_return co_await task;
}
