#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"

// The payment-terminal activities' and transactions' upload.
class ChannelPaySyncDataService {
public:
    explicit ChannelPaySyncDataService(DbDataProvider &db);

    QCoro::Task<ApiResponse<Json>>
    syncActivityToCloud(PendingUpload::Waiting<ChannelPaymentActivity> row);
    // Sent and stored with transactionAmount = base + tip + surcharge.
    QCoro::Task<ApiResponse<Json>>
    syncTransToCloud(PendingUpload::Waiting<ChannelPaymentTransaction> row);

    static JsonNumber transactionAmountOf(const ChannelPaymentTransaction &transaction);

private:
    DbDataProvider &m_db;
};
