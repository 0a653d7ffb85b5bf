// The push handlers of the documents, cash, logs and customers: each is an
// entry of one of the two upload shapes of service/pending_upload.h.
#include "sync_business_data_service.h"

#include "data/application/service/ar_need_bill_sync_data_service.h"
#include "data/application/service/channel_pay_sync_data_service.h"
#include "data/application/service/customer_sync_data_service.h"
#include "data/application/service/pending_upload.h"
#include "data/application/service/printer_sync_data_service.h"
#include "data/application/service/sales_order_sync_data_service.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/local_data_temporary_req.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"

using PendingUpload::Envelope;
using PendingUpload::SingleRow;
using PendingUpload::Waiting;

namespace {

// --- Preparations of the record sent; the stored row keeps its values.

template<typename R> Json asStored(R record)
{
    return record.toJson();
}

// The department is read when the record is prepared, not when the row was written. A row stored
// under another department therefore goes up with the one current now.
template<typename R> Json inCurrentDepartment(R record)
{
    record.deptCode = PendingUpload::currentDeptCode();
    return record.toJson();
}

// The department is set before withDefaults runs, so the defaults are laid over a record that
// already names it. The customer is a copy, which is why it can be moved on.
Json customerSent(CustomerBrief customer)
{
    customer.deptCode = PendingUpload::currentDeptCode();
    return CustomerSyncDataService::withDefaults(std::move(customer)).toJson();
}

// --- Columns set on success.

template<typename A> std::optional<Json> pushed(const ApiResponse<A> &)
{
    // Nothing of the answer is looked at. The optional returned here holds the columns in every
    // case, whereas pushedTaking below can answer nullopt.
    return PendingUpload::pushedColumns();
}

// The row also takes one value of the answer's record; an answer without a
// record leaves the row waiting.
template<typename A, typename V>
PendingUpload::WriteBack<A> pushedTaking(QString column, std::optional<V> A::*field)
{
    // The lambda is stored in a static table and runs long after this function has returned, so it
    // copies the column name and the member pointer. Capturing them by reference would leave both
    // dangling.
    return [column, field](const ApiResponse<A> &reply) -> std::optional<Json> {
        if (!reply.data)
            return std::nullopt;
        // For example, an answer with cusCode "C7" gives the pushed columns plus cusCode "C7". A
        // record that lacks the value still counts as pushed and sets the column to null; only a
        // missing record keeps the row back.
        Json columns = PendingUpload::pushedColumns();
        const std::optional<V> &value = (*reply.data).*field;
        columns[column.toStdString()] = value ? Json(*value) : Json();
        return columns;
    };
}

// --- The tables uploaded row by row with write-back.

const QString &waiting = PendingUpload::waitingCondition;
// Paired below with pushed<Json>, for the tables that use nothing of the answer's content.
const auto anyData = &PendingUpload::anyData;

// The first template type is the row read, the second what the answer is parsed into. It is Json
// here because nothing of the answer is written back.
const SingleRow<CashFloatReq, Json> s_cashFloat{
    .waiting = waiting,
    .prepare = &asStored<CashFloatReq>,
    .resource = QStringLiteral("cashfloat"),
    .answer = anyData,
    .onSuccess = &pushed<Json>,
    .key = QStringLiteral("requestID"),
};
// Differs from the cash float entry in the row type and the resource alone.
const SingleRow<CashDeclarationReq, Json> s_cashDeclaration{
    .waiting = waiting,
    .prepare = &asStored<CashDeclarationReq>,
    .resource = QStringLiteral("cashdeclaration"),
    .answer = anyData,
    .onSuccess = &pushed<Json>,
    .key = QStringLiteral("requestID"),
};
// The pid the cloud answers with is written to the row along with the pushed columns, so an answer
// without a record leaves the attendance waiting.
const SingleRow<AttendanceBrief, AttendanceBrief> s_attendance{
    .waiting = waiting,
    .prepare = &inCurrentDepartment<AttendanceBrief>,
    .resource = QStringLiteral("data/attendance"),
    .answer = &AttendanceBrief::fromJson,
    .onSuccess = pushedTaking(QStringLiteral("pid"), &AttendanceBrief::pid),
    .key = QStringLiteral("clientAttID"),
};
// The record's JSON carries the lines as `items` and `jsonDetail` null.
const SingleRow<FinaliseTakingBillBrief, Json> s_takings{
    .waiting = waiting,
    .prepare = &asStored<FinaliseTakingBillBrief>,
    .resource = QStringLiteral("artakings/finalise-takings"),
    .answer = anyData,
    .onSuccess = &pushed<Json>,
    .key = QStringLiteral("clientID"),
};
// The answer is parsed as a record, yet only the pushed columns are set from it. The key column
// really is spelled clientCusID, as in the customer table.
const SingleRow<LoginLogBrief, LoginLogBrief> s_loginLog{
    .waiting = waiting,
    .prepare = &asStored<LoginLogBrief>,
    .resource = QStringLiteral("data/login-log"),
    .answer = &LoginLogBrief::fromJson,
    .onSuccess = &pushed<LoginLogBrief>,
    .key = QStringLiteral("clientCusID"),
};
// The cusCode in the answer replaces the one in the local row, even when the answer's record has
// none; the column is then null.
const SingleRow<CustomerBrief, CustomerBrief> s_customer{
    .waiting = waiting,
    .prepare = &customerSent,
    .resource = QStringLiteral("data/endpoint"),
    .answer = &CustomerBrief::fromJson,
    .onSuccess = pushedTaking(QStringLiteral("cusCode"), &CustomerBrief::cusCode),
    .key = QStringLiteral("clientCusID"),
};
// Goes up under the current department, unlike the login log, which is sent as stored. Its key
// column has the same name as that of the attendance table.
const SingleRow<PrintLogBrief, PrintLogBrief> s_printLog{
    .waiting = waiting,
    .prepare = &inCurrentDepartment<PrintLogBrief>,
    .resource = QStringLiteral("data/print-log"),
    .answer = &PrintLogBrief::fromJson,
    .onSuccess = &pushed<PrintLogBrief>,
    .key = QStringLiteral("clientAttID"),
};

// --- The documents in the envelope.

// Orders and bills keep the customer's code in their JSON and their cusCode
// column together: toDTO lays the column over the JSON.
template<typename D> Json customerColumns(const D &document)
{
    // Both values are taken from one document, so JSON and column cannot drift apart. Writing the
    // JSON alone would let an old column value win at the next toDTO. A document without a code
    // sets the column to null.
    Json values = Json::object();
    values["jsonContent"] = PosJson::dump(document.toJson());
    values["cusCode"] = document.cusCode ? Json(*document.cusCode) : Json();
    return values;
}

// The order of the pair matters, since both members have the same type: the code first, then
// clientCusID. The lambda in s_payments keeps the same order.
template<typename D>
std::pair<std::optional<QString>, std::optional<QString>> customerOf(const D &document)
{
    return {document.cusCode, document.clientCusID};
}

// Both values are copied even when the customer has none. The name has no column of its own in
// customerColumns, so it can reach the stored row only inside jsonContent.
template<typename D> void takeCodeAndName(D &document, const CustomerBrief &customer)
{
    document.cusCode = customer.cusCode;
    document.cusName = customer.cusName;
}

// The initialisers go by position: read the row, name its customer, take over the customer's data,
// give the columns to store, send. A null in the fourth place, as in s_payments, means that there
// are no columns to store.
const Envelope<SalesOrderLocal, SalesOrderMainDTO> s_orders{
    [](const SalesOrderLocal &row) { return row.toDTO(); },
    &customerOf<SalesOrderMainDTO>,
    &takeCodeAndName<SalesOrderMainDTO>,
    &customerColumns<SalesOrderMainDTO>,
    [](SalesOrderMainDTO order, const SalesOrderLocal &) {
        return SalesOrderSyncDataService::_pushSalesOrdersToCloud(std::move(order));
    },
};

// The same five steps as for the orders; only the row conversion and the upload differ.
const Envelope<ArNeedBillLocal, ArNeedBillDTO> s_bills{
    [](const ArNeedBillLocal &row) { return row.toDTO(); },
    &customerOf<ArNeedBillDTO>,
    &takeCodeAndName<ArNeedBillDTO>,
    &customerColumns<ArNeedBillDTO>,
    [](ArNeedBillDTO bill, const ArNeedBillLocal &) {
        return ArNeedBillSyncDataService::_pushInvoicesToCloud(std::move(bill));
    },
};

// A payment without paymentReq is turned into a failure here because the lambdas of s_payments
// dereference paymentReq unchecked. For requestID "R1" the text reads: SalesPaymentLocal "R1": the
// payment has no paymentReq. A null requestID leaves the quotes empty.
RecordResult<SalesPaymentBillReq> paymentOf(const SalesPaymentLocal &row)
{
    RecordResult<SalesPaymentBillReq> payment = row.toRequest();
    // isSuccess has to be tested first, as value() is meant for a successful result. A failure of
    // toRequest itself is passed on unchanged.
    if (payment.isSuccess() && !payment.value().paymentReq)
        return RecordResult<SalesPaymentBillReq>::failure(
            QStringLiteral("SalesPaymentLocal \"%1\": the payment has no paymentReq")
                .arg(row.requestID.value_or(QString())));
    return payment;
}

// The code goes up with the payment; the stored row stays as it is.
const Envelope<SalesPaymentLocal, SalesPaymentBillReq> s_payments{
    &paymentOf,
    [](const SalesPaymentBillReq &payment) {
        return std::pair{payment.paymentReq->cusCode, payment.paymentReq->clientCusID};
    },
    [](SalesPaymentBillReq &payment, const CustomerBrief &customer) {
        // Only the code is taken over, not the name as for orders and bills.
        payment.paymentReq->cusCode = customer.cusCode;
    },
    nullptr,
    [](SalesPaymentBillReq payment, const SalesPaymentLocal &row) {
        // The requestID comes from the stored row, which is why the send step is given the row
        // next to the document.
        return PendingUpload::sendDocument(LocalDataTemporaryReq::payment, row.requestID,
                                           payment.toJson());
    },
};

// Activities and transactions: the same loop with their own upload and write-back.
template<typename T>
QCoro::Task<ApiResponse<int>>
pushChannelPay(BasePushService &service, DbDataProvider &db, DbVersion version,
               QCoro::Task<ApiResponse<Json>> (ChannelPaySyncDataService::*upload)(Waiting<T>))
{
    // The service lives in this coroutine's frame and the lambda below refers to it. Awaiting the
    // task here keeps the frame alive until the last row is done; returning the task instead would
    // destroy the service while uploads still use it.
    ChannelPaySyncDataService channelPay(db);
    auto task = PendingUpload::pushAll<T, Json>(
        service, db, std::move(version), PendingUpload::waitingCondition,
        [&channelPay, upload](Waiting<T> row) { return (channelPay.*upload)(std::move(row)); });
    co_return co_await task;
}

} // namespace

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncPrintLogToCloud(DbVersion version)
{
    // Not a coroutine itself: it hands back the task of pushRows. That works because the table is
    // static and this instance outlives the run, so no local has to be kept alive.
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_printLog);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCustomerToCloud(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_customer);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncLoginLogToCloud(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_loginLog);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncSalesOrders(DbVersion version)
{
    // All three document reads filter on the current department and syncStatus 1. The orders set
    // further conditions: neither cancelled nor held ones are asked for.
    SalesOrderQC query;
    query.viewAllOrder = true;
    query.cancelFlag = false;
    query.deptCode = PendingUpload::currentDeptCode();
    query.holdOrderFlag = 0;
    query.syncStatus = 1;
    SalesOrderSyncDataService orders(m_db);
    auto read = orders.listWaitToPushSalesOrders(query);
    auto task =
        PendingUpload::pushDocuments(*this, m_db, std::move(version), std::move(read), s_orders);
    // Awaited here rather than returned, so that the local service stays alive while the read and
    // the pushes run. The bills and payments below do the same.
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncInvoices(DbVersion version)
{
    ArNeedSyncQC filter;
    filter.deptCode = PendingUpload::currentDeptCode();
    filter.syncStatus = 1;
    ArNeedBillSyncDataService bills(m_db);
    auto read = bills.listWaitToPushArNeedBills(filter);
    auto task =
        PendingUpload::pushDocuments(*this, m_db, std::move(version), std::move(read), s_bills);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncSalesPayments(DbVersion version)
{
    SalesPaymentQc filter;
    filter.deptCode = PendingUpload::currentDeptCode();
    filter.syncStatus = 1;
    // Payments have no service of their own here; they are read through the one for the orders.
    SalesOrderSyncDataService payments(m_db);
    auto read = payments.listLocalPayments(filter);
    auto task =
        PendingUpload::pushDocuments(*this, m_db, std::move(version), std::move(read), s_payments);
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncChannelPayInfo(DbVersion version)
{
    // The row type of the loop is deduced from the parameter of the member function passed, so no
    // template argument is named.
    return pushChannelPay(*this, m_db, std::move(version),
                          &ChannelPaySyncDataService::syncActivityToCloud);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncChannelPayTransInfo(DbVersion version)
{
    return pushChannelPay(*this, m_db, std::move(version),
                          &ChannelPaySyncDataService::syncTransToCloud);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCashFloat(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_cashFloat);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncCashDeclaration(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_cashDeclaration);
}

QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncAttendanceToCloud(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_attendance);
}

// The stub sends nothing: the rows stay waiting and the count is 0.
QCoro::Task<ApiResponse<int>> SyncBusinessDataService::_syncPrinterDeviceToCloud(DbVersion version)
{
    return PendingUpload::pushAll<PrinterDeviceBrief, PrinterDeviceBrief>(
        *this, m_db, std::move(version), PendingUpload::waitingCondition,
        &PrinterSyncDataService::syncPrinterDeviceToCloud);
}

QCoro::Task<ApiResponse<int>>
SyncBusinessDataService::_syncFinaliseTakingsToCloud(DbVersion version)
{
    return PendingUpload::pushRows(*this, m_db, std::move(version), s_takings);
}
