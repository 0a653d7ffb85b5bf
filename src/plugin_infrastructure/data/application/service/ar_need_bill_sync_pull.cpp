/*
 * Fetches cloud bills through the generic pull and looks up the local rows they correspond to, by
 * client id or by bill code.
 */
#include "data/application/service/ar_need_bill_sync_data_service.h"
#include "data/application/service/generic_pull.h"

QCoro::Task<ApiResponse<LenientListReader::Result<ArNeedBillDTO>>>
ArNeedBillSyncDataService::cloudListSyncArNeeds(BillLatestSearch search)
{
    auto task =
        GenericPull::fetch<ArNeedBillDTO>(QStringLiteral("datasync/ar-needs"), search.toJson());
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<ArNeedBillLocal>>>
ArNeedBillSyncDataService::listPushedLocalNeedByClientNeedIDs(QStringList clientNeedBillIDs,
                                                              QStringList needBillCodes)
{
    using Answer = ApiResponse<QList<ArNeedBillLocal>>;
    // With both lists empty no row could match, so the query is skipped; one empty list is fine,
    // as its json_each yields no values.
    if (clientNeedBillIDs.isEmpty() && needBillCodes.isEmpty())
        co_return Answer::success(QList<ArNeedBillLocal>());
    // Ids a and b with code c match rows holding a, b or c; a row that meets both conditions still
    // comes back once.
    try {
        // Two bound JSON arrays, whatever the page's size.
        auto read = m_db.queryListAsync<ArNeedBillLocal>(
            {.whereArgs = {Json(PosJson::dump(Json(clientNeedBillIDs))),
                           Json(PosJson::dump(Json(needBillCodes)))},
             .whereSql = QStringLiteral("clientNeedBillID IN (SELECT value FROM json_each(?)) OR "
                                        "needBillCode IN (SELECT value FROM json_each(?))")});
        co_return Answer::success(co_await read);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
