#include "sync_basic_data_service.h"

#include "common/infra_global.h"
#include "config/infrastructure_options.h"
#include "services/sequence/data/bill_number_sync_data_service.h"
#include "services/sequence/data/bill_sync_data_service.h"
#include "utils/log_util.h"

SyncBasicDataService::SyncBasicDataService(DbDataProvider &db)
    : BasePullService(db)
{
}

QList<SyncDataDefine> SyncBasicDataService::listSyncDataDefines()
{
    return {
        {QStringLiteral("gy_bill"), std::nullopt,
         [this](DbVersion version) { return _syncBillsData(std::move(version)); }},
        {QStringLiteral("gy_billbumber"), std::nullopt,
         [this](DbVersion version) { return _syncBillNumberData(std::move(version)); }},
    };
}

QList<SyncDataDefine> SyncBasicDataService::listSyncProductDataDefines()
{
    return {};
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncBillsData(DbVersion version)
{
    const QString timeMark = getSyncStartupTime();
    logD(QStringLiteral("sync bills data, dbVersion: ") + timeMark);
    // From the table's own watermark, so rules changed while the terminal
    // was off are not missed.
    LatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    BillSyncDataService bills;
    auto query = bills.cloudListSyncBills(std::move(search));
    const auto reply = co_await query;
    ApiResponse<QList<BillBrief>> received{reply.code, reply.message, std::nullopt};
    PullDealOptions<BillBrief> options;
    if (reply.data) {
        received.data = reply.data->items;
        if (reply.data->failed > 0)
            options.reason = VersionReason::of(timeMark, reply.data->failureSummary());
    }
    const int count = received.data ? int(received.data->size()) : 0;
    auto deal = dealSyncResponse<BillBrief>(std::move(received), std::move(version), timeMark,
                                            std::move(options));
    co_await deal;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncBillNumberData(DbVersion version)
{
    const QString timeMark = getSyncStartupTime();
    logD(QStringLiteral("sync bill number data, dbVersion: ") + timeMark);
    const InfrastructureOptions &options = infraOptions();
    const QString deptCode = options.deptCode.value_or(QString());
    if (deptCode.isEmpty())
        co_return ApiResponse<int>::success(0);
    BillNumberSyncDataService counters(m_db);
    auto query = counters.cloudListSyncBillNumbers(
        deptCode, options.deviceSettings.machineSimpleFlag.value_or(QString()));
    const auto reply = co_await query;
    ApiResponse<QList<BillNumberBrief>> received{reply.code, reply.message, std::nullopt};
    PullDealOptions<BillNumberBrief> deal{.ignoreDataProcess = true};
    if (reply.isSuccess() && reply.data) {
        // Every pull merges, the first one too: a counter is never lowered.
        for (const BillNumberBrief &counter : reply.data->items) {
            auto merge = counters.mergeBillLocalOne(counter);
            co_await merge;
        }
        received.data = reply.data->items;
        if (reply.data->failed > 0)
            deal.reason = VersionReason::of(timeMark, reply.data->failureSummary());
    }
    const int count = received.data ? int(received.data->size()) : 0;
    auto record = dealSyncResponse<BillNumberBrief>(std::move(received), std::move(version),
                                                    timeMark, std::move(deal));
    co_await record;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}
