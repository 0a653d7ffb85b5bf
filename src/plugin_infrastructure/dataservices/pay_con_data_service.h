#pragma once

#include "data/basic/pay_con_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the payment conditions.
class PayConDataService : public GenericDataProvider<PayConBrief> {};
