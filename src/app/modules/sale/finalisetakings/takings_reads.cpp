/*
 * Supplies the queries behind the takings screens as a table of replaceable functions. Each
 * default is a coroutine that makes its own data service, awaits a single query and hands the
 * response back unchanged, errors included. Callers go through the one shared table of current(),
 * while defaults() builds a fresh one.
 */
#include "takings_reads.h"

#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/finalise_taking_data_service.h"
#include "dataservices/settlement_data_service.h"

namespace {
namespace takings_reads {

QCoro::Task<ApiResponse<QList<SettlementBrief>>> paymentMethods()
{
    // The service lives in the coroutine's frame, so it outlasts the suspension and is destroyed
    // only after the response has arrived.
    SettlementDataService service;
    co_return co_await service.queryListAsync();
}

// The query is taken by value because a reference parameter could dangle once the coroutine
// suspends and its caller moves on.
QCoro::Task<ApiResponse<FinaliseTakingBillBrief>> lastRecord(TakingRecordQuery query)
{
    FinaliseTakingDataService service;
    co_return co_await service.queryLastOneAsync(std::move(query));
}

QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>> bills(ArNeedQC query)
{
    ArNeedBillService service;
    co_return co_await service.queryArNeedTotals(std::move(query));
}

QCoro::Task<ApiResponse<QList<FinaliseTakingBillBrief>>> records(TakingRecordQuery query)
{
    FinaliseTakingDataService service;
    co_return co_await service.queryFinaliseTakingsAsync(std::move(query));
}

QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>> payments(QString start, QString end,
                                                            QString machineID)
{
    ArPayActivityService service;
    co_return co_await service.queryPaymentsOfPeriod(std::move(start), std::move(end),
                                                     std::move(machineID));
}

} // namespace takings_reads
} // namespace

TakingsReads &TakingsReads::current()
{
    // Made on the first call and returned by mutable reference, so a replaced entry stays in force
    // for later callers until it is assigned again.
    static TakingsReads reads = defaults();
    return reads;
}

TakingsReads TakingsReads::defaults()
{
    // The entries are matched by position, so their order must follow the declaration order of the
    // struct's members.
    return {&takings_reads::paymentMethods, &takings_reads::lastRecord, &takings_reads::bills,
            &takings_reads::records, &takings_reads::payments};
}
