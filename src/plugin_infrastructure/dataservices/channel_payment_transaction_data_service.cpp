#include "channel_payment_transaction_data_service.h"

template class GenericDataProvider<ChannelPaymentTransaction>;
