#pragma once

#include "data/business/channel_payment_transaction.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/eft/channel_refund_records.h"

#include <QList>

// The data service of the payment-terminal transactions.
class ChannelPaymentTransactionDataService : public GenericDataProvider<ChannelPaymentTransaction> {
public:
    // The payment's transactions that wait for upload here, then those the
    // cloud holds, each requestID once. Always success; a part that fails is
    // left out.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ChannelPaymentTransaction>>>
    queryCombinePaymentTransactions(ChannelTransactionQuery query);

    // Locally the waiting rows of the query's buzTrxID (none without one),
    // of its till when it names one.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ChannelPaymentTransaction>>>
    _queryOrderTransactions(ChannelTransactionQuery query, bool isFromCloud = false);
};
