#pragma once

#include "data/business/channel_payment_activity.h"
#include "dataservices/generic_data_provider.h"

// The data service of the payment-terminal activities.
class ChannelPaymentActivityDataService : public GenericDataProvider<ChannelPaymentActivity> {};
