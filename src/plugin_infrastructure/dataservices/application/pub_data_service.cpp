/*
 * Reads and registers machines, and lists departments and images, through the cloud. The machine
 * calls each create a cloud provider and turn exceptions into failure answers; the two plain lists
 * leave the whole exchange to cloudListAsync. Nothing is kept between calls.
 */
#include "pub_data_service.h"

#include "dataservices/cloud_list.h"
#include "provider/restful_data_provider.h"
#include "utils/string_util.h"

namespace {

// The customer display's tag among the cloud's custom files.
const QString s_displayTag = QStringLiteral("CdsScreen");

} // namespace

QCoro::Task<ApiResponse<PagerRecord<MachineBrief>>>
PubDataService::cloudListPagerMachine(MachineQuery query)
{
    using Answer = ApiResponse<PagerRecord<MachineBrief>>;
    // Missing and empty are both refused before any request is made, so the caller gets a fixed
    // message instead of a cloud reply.
    if (!query.deptCode || query.deptCode->isEmpty())
        co_return Answer::failure(QStringLiteral("Exception: deptCode can not be empty"));
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.pageQueryAsync<MachineBrief>(QStringLiteral("machine/query-pager"), query,
                                                       &MachineBrief::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<MachineBrief>>>
PubDataService::cloudListNotUseAllMachine(QString deptCode, QString deviceID)
{
    try {
        // Only department and device are set; the other fields keep the defaults of a new query.
        MachineQuery query;
        query.deptCode = deptCode;
        query.deviceID = deviceID;
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.listQueryAsync<MachineBrief>(
            QStringLiteral("machine/available-machines/query-list"), query,
            &MachineBrief::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<MachineBrief>>::failure(e);
    }
}

QCoro::Task<ApiResponse<MachineBrief>> PubDataService::cloudRegisterMachine(MachineBrief machine)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // The machine is sent as given, and the answer is the record the cloud returns, which
        // callers should use from then on.
        auto task = cloud.addOneAsync<MachineBrief>(QStringLiteral("machine/bind"), machine,
                                                    &MachineBrief::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<MachineBrief>::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<DeptBrief>>> PubDataService::cloudListAllDeptsForPub()
{
    // No try block here: the task of the shared list call is returned as it is, with its own
    // handling of failures.
    return cloudListAsync<DeptBrief>(QStringLiteral("pub/all-org-depts"));
}

QCoro::Task<ApiResponse<QList<ImageInfoEntity>>> PubDataService::cloudListImages()
{
    return cloudListAsync<ImageInfoEntity>(format({s_displayTag}));
}
