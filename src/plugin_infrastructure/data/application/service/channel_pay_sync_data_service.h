#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/bill_latest_search.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"

#include <QStringList>

// The payment-terminal activities' pull and upload, and the transactions'
// upload.
class ChannelPaySyncDataService {
public:
    explicit ChannelPaySyncDataService(DbDataProvider &db);

    // One page of the shop's activities changed since the search's mark.
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<ChannelPaymentActivity>>>
    syncPullPaymentListSync(BillLatestSearch search);

    struct PulledActivities {
        int written = 0;
        // "buzTrxID of order orderNo" of each activity passed over.
        QStringList kept;
    };
    // Writes the received activities as uploaded (sync status 2), except
    // those of an order that has a local activity waiting for upload (status
    // 1 or 3), those whose own local row waits, and those stored already as
    // received: the reads of the local rows by order number and key, and the
    // write, in one transaction.
    [[nodiscard]] QCoro::Task<PulledActivities>
    mergePulledActivities(QList<ChannelPaymentActivity> received);

    [[nodiscard]] QCoro::Task<ApiResponse<Json>>
    syncActivityToCloud(PendingUpload::Waiting<ChannelPaymentActivity> row);
    // Sent and stored with transactionAmount = base + tip + surcharge.
    [[nodiscard]] QCoro::Task<ApiResponse<Json>>
    syncTransToCloud(PendingUpload::Waiting<ChannelPaymentTransaction> row);

    static JsonNumber transactionAmountOf(const ChannelPaymentTransaction &transaction);

private:
    DbDataProvider &m_db;
};
