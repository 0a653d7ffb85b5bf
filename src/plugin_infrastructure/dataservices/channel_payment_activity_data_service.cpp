#include "channel_payment_activity_data_service.h"

template class GenericDataProvider<ChannelPaymentActivity>;
