/*
 * Uploads payment activities and transactions one waiting row at a time through
 * PendingUpload::uploadOne, giving it the body to send and a function that answers the columns to
 * store.
 */
#include "channel_pay_sync_data_service.h"

ChannelPaySyncDataService::ChannelPaySyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

// Absent parts count as 0: a base of 10 with a tip of 2 and no surcharge gives 12.
JsonNumber ChannelPaySyncDataService::transactionAmountOf(const ChannelPaymentTransaction &t)
{
    return t.baseAmount.value_or(0) + t.tipAmount.value_or(0) + t.surcharge.value_or(0);
}

QCoro::Task<ApiResponse<Json>>
ChannelPaySyncDataService::syncActivityToCloud(PendingUpload::Waiting<ChannelPaymentActivity> row)
{
    // Built before the call, because row is moved into it and the evaluation order of arguments is
    // not fixed.
    Json body = row.record.toJson();
    return PendingUpload::uploadOne<ChannelPaymentActivity, Json>(
        m_db, std::move(row), QStringLiteral("payment/add-activity"), std::move(body),
        &PendingUpload::anyData, [](const ApiResponse<Json> &) {
            return std::optional<Json>(PendingUpload::pushedColumns());
        });
}

QCoro::Task<ApiResponse<Json>>
ChannelPaySyncDataService::syncTransToCloud(PendingUpload::Waiting<ChannelPaymentTransaction> row)
{
    // The amount is set on a copy; the body and the stored column both take this one value.
    ChannelPaymentTransaction sent = row.record;
    const JsonNumber amount = transactionAmountOf(sent);
    sent.transactionAmount = amount;
    return PendingUpload::uploadOne<ChannelPaymentTransaction, Json>(
        m_db, std::move(row), QStringLiteral("payment/add-transaction"), sent.toJson(),
        &PendingUpload::anyData, [amount](const ApiResponse<Json> &) -> std::optional<Json> {
            Json columns = PendingUpload::pushedColumns();
            columns["transactionAmount"] = amount.toJson();
            return columns;
        });
}
