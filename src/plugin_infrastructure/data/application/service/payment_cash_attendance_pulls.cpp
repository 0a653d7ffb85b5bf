// The pull side of the payment-terminal, cash and attendance services: their
// cloud list queries and the merge of pulled activities.
#include "data/application/service/attendance_sync_data_service.h"
#include "data/application/service/cash_sync_data_service.h"
#include "data/application/service/channel_pay_sync_data_service.h"
#include "data/application/service/generic_pull.h"
#include "provider/db_operations.h"

#include <map>
#include <set>

QCoro::Task<ApiResponse<LenientListReader::Result<ChannelPaymentActivity>>>
ChannelPaySyncDataService::syncPullPaymentListSync(BillLatestSearch search)
{
    auto task = GenericPull::fetch<ChannelPaymentActivity>(QStringLiteral("payment/eft-activities"),
                                                           search.toJson());
    co_return co_await task;
}

QCoro::Task<ChannelPaySyncDataService::PulledActivities>
ChannelPaySyncDataService::mergePulledActivities(QList<ChannelPaymentActivity> received)
{
    if (received.isEmpty())
        co_return PulledActivities{};
    const QString table = ChannelPaymentActivity::tableDefine().tableName;
    struct Pulled {
        Json row;
        Json key;
        Json orderNo;
    };
    std::vector<Pulled> pulled;
    pulled.reserve(received.size());
    Json orderNos = Json::array();
    Json keys = Json::array();
    bool anyWithoutOrder = false;
    for (ChannelPaymentActivity &activity : received) {
        // The cloud keeps uploads as they were sent (waiting); pulled here
        // they are uploaded already, and must neither go up again nor hold
        // their key against a new tender.
        activity.syncStatus = 2;
        Pulled one{RecordRows::toRow(activity),
                   activity.buzTrxID ? Json(*activity.buzTrxID) : Json(),
                   activity.orderNo ? Json(*activity.orderNo) : Json()};
        if (one.orderNo.is_null())
            anyWithoutOrder = true;
        else
            orderNos.push_back(one.orderNo);
        keys.push_back(one.key);
        pulled.push_back(std::move(one));
    }
    auto task = m_db.runInTransaction<PulledActivities>([table, pulled = std::move(pulled),
                                                         orderNos = std::move(orderNos),
                                                         keys = std::move(keys), anyWithoutOrder](
                                                            SqliteConnection &connection) {
        // Orders and keys held by a local activity that waits for
        // upload; two activities without an order number share one.
        std::set<Json> heldOrders;
        std::set<Json> heldKeys;
        DbOperations::forEachRow(
            connection,
            QStringLiteral("SELECT buzTrxID, orderNo FROM %1 WHERE syncStatus IN (1, 3) AND "
                           "(orderNo IN (SELECT value FROM json_each(?)) OR buzTrxID IN "
                           "(SELECT value FROM json_each(?)) OR (? = 1 AND orderNo IS NULL))")
                .arg(table),
            {Json(PosJson::dump(orderNos)), Json(PosJson::dump(keys)),
             Json(anyWithoutOrder ? 1 : 0)},
            [&](Json &&row) {
                heldOrders.insert(row.value("orderNo", Json()));
                heldKeys.insert(row.value("buzTrxID", Json()));
                return true;
            });
        // The rows already stored under the keys, so that an activity
        // received again as it is stored is not written again.
        std::map<Json, Json> stored;
        DbOperations::forEachRow(
            connection,
            QStringLiteral("SELECT * FROM %1 WHERE buzTrxID IN (SELECT value FROM json_each(?))")
                .arg(table),
            {Json(PosJson::dump(keys))}, [&](Json &&row) {
                const Json key = row.value("buzTrxID", Json());
                stored.emplace(key, std::move(row));
                return true;
            });
        const auto storedAlready = [&stored](const Pulled &one) {
            const auto found = stored.find(one.key);
            if (found == stored.end())
                return false;
            for (const auto &[column, value] : one.row.items()) {
                if (found->second.value(column, Json()) != value)
                    return false;
            }
            return true;
        };
        PulledActivities result;
        DbOperations::BatchInserter inserter(connection, table);
        for (const Pulled &one : pulled) {
            if (heldOrders.contains(one.orderNo) || heldKeys.contains(one.key)) {
                result.kept.append(QStringLiteral("%1 of order %2")
                                       .arg(PosJson::dump(one.key), PosJson::dump(one.orderNo)));
                continue;
            }
            if (storedAlready(one))
                continue;
            result.written += inserter.insert(one.row) ? 1 : 0;
        }
        inserter.flush();
        return result;
    });
    co_return co_await task;
}

QCoro::Task<ApiResponse<LenientListReader::Result<CashDeclarationReq>>>
CashSyncDataService::cloudListSync(LatestSearch search)
{
    auto task = GenericPull::fetch<CashDeclarationReq>(QStringLiteral("datasync/cash-declaration"),
                                                       search.toJson());
    co_return co_await task;
}

QCoro::Task<ApiResponse<LenientListReader::Result<AttendanceBrief>>>
AttendanceSyncDataService::cloudListSync(LatestSearch search)
{
    auto task =
        GenericPull::fetch<AttendanceBrief>(QStringLiteral("datasync/attendance"), search.toJson());
    co_return co_await task;
}
