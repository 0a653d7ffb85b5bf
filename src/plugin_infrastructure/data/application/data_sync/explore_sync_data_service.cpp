/*
 * Asks the remote provider for the row counts of tables and decides whether asking is worthwhile.
 * The fetch checks the age of the caller's reference time, builds a search from it and the device
 * settings, and passes that to the query. Failures travel as values: the query turns exceptions
 * into a failed response, which the fetch logs and answers as an empty list.
 */
#include "explore_sync_data_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "provider/restful_data_provider.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"

QCoro::Task<ApiResponse<QList<DataExploreBrief>>>
ExploreSyncDataService::queryCloudTableInfo(MaterialLatestSearch search)
{
    try {
        RestfulDataProvider provider(ProviderTypes::remote);
        auto task = provider.listQueryAsync<DataExploreBrief>(
            QStringLiteral("datasync/data-explore"), search, &DataExploreBrief::fromJson);
        // Awaited inside the try, so an exception raised while the request runs also becomes a
        // failed response.
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<DataExploreBrief>>::failure(e);
    }
}

QCoro::Task<QList<DataExploreBrief>>
ExploreSyncDataService::_fetchTableInfo(std::optional<QString> referenceTime)
{
    const QDateTime threshold = Clock::instance().nowUtc().addSecs(-s_freshSeconds);
    bool ask = !referenceTime || referenceTime->isEmpty();
    if (!ask) {
        // Instants, not texts: a watermark of another form still compares right.
        const auto reference = TimeText::tryParse(*referenceTime, TimeText::Zoneless::Utc);
        // An unreadable time counts as old. At 12:00 the threshold is 10:00: 09:59 asks, exactly
        // 10:00 does not.
        ask = !reference || *reference < threshold;
    }
    if (!ask)
        co_return {};
    MaterialLatestSearch search;
    search.fromUpdateAt = referenceTime;
    const InfrastructureDeviceSettings &device = infraOptions().deviceSettings;
    search.setChannelLists(device.asServerNode, device.bindChannels, device.salesChannels);
    auto query = queryCloudTableInfo(std::move(search));
    const auto reply = co_await query;
    if (reply.hasSuccessData())
        co_return *reply.data;
    logE(QStringLiteral("_fetchTableInfo fail: ") + reply.message);
    co_return {};
}
