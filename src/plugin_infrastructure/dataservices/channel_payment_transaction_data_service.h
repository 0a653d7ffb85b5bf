#pragma once

#include "data/business/channel_payment_transaction.h"
#include "dataservices/generic_data_provider.h"

// The data service of the payment-terminal transactions.
class ChannelPaymentTransactionDataService : public GenericDataProvider<ChannelPaymentTransaction> {
};
