#pragma once

#include "data/basic/settlement_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the payment methods.
class SettlementDataService : public GenericDataProvider<SettlementBrief> {};
