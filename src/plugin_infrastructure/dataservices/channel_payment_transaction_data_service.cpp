/*
 * Gathers the transactions of a payment from the local table and the cloud into one list.
 * queryCombinePaymentTransactions runs _queryOrderTransactions twice, first locally and then
 * against the cloud, and keeps the first row seen for a requestID. An exception during a read
 * becomes a failure answer there, and the combining step leaves such a part out.
 */
#include "channel_payment_transaction_data_service.h"

#include "provider/restful_data_provider.h"

#include <QSet>

QCoro::Task<ApiResponse<QList<ChannelPaymentTransaction>>>
ChannelPaymentTransactionDataService::_queryOrderTransactions(ChannelTransactionQuery query,
                                                              bool isFromCloud)
{
    using Answer = ApiResponse<QList<ChannelPaymentTransaction>>;
    try {
        if (isFromCloud) {
            const RestfulDataProvider cloud(ProviderTypes::cloud);
            auto task = cloud.listQueryAsync<ChannelPaymentTransaction>(
                QStringLiteral("payment/order-transactions"), query,
                &ChannelPaymentTransaction::fromJson);
            co_return co_await task;
        }
        // Without a payment to name, no slip of another sale may print.
        const QString buzTrxID = query.buzTrxID.value_or(QString());
        // An absent id and an empty one both end here, with success and an empty list instead of a
        // query.
        if (buzTrxID.isEmpty())
            co_return Answer::success(QList<ChannelPaymentTransaction>());
        QueryListArgs list;
        list.whereSql = QStringLiteral("syncStatus = 1 AND transactionId = ?");
        list.whereArgs = {Json(buzTrxID)};
        if (query.machineID && !query.machineID->isEmpty()) {
            *list.whereSql += QStringLiteral(" AND machineID = ?");
            list.whereArgs.append(Json(*query.machineID));
        }
        auto task = queryListAsync(std::move(list));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<ChannelPaymentTransaction>>>
ChannelPaymentTransactionDataService::queryCombinePaymentTransactions(ChannelTransactionQuery query)
{
    QList<ChannelPaymentTransaction> combined;
    // A row uploaded between the two reads comes back from both.
    QSet<QString> seen;
    const auto append = [&](const ApiResponse<QList<ChannelPaymentTransaction>> &part) {
        if (!part.hasSuccessData())
            return;
        for (const ChannelPaymentTransaction &transaction : *part.data) {
            // A row without a requestID cannot be recognised as a repeat, so it is appended even
            // when both parts hold it.
            if (transaction.requestID && !transaction.requestID->isEmpty()) {
                if (seen.contains(*transaction.requestID))
                    continue;
                seen.insert(*transaction.requestID);
            }
            combined.append(transaction);
        }
    };
    // Local must come before cloud: a row uploaded in between then shows up twice and is dropped
    // once, while in the reverse order it could be missing from both.
    auto local = _queryOrderTransactions(query, false);
    append(co_await local);
    auto cloud = _queryOrderTransactions(query, true);
    append(co_await cloud);
    co_return ApiResponse<QList<ChannelPaymentTransaction>>::success(std::move(combined));
}
