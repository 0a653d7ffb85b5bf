#pragma once

#include "data/business/finalise_taking_bill_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the finalised takings.
class FinaliseTakingDataService : public GenericDataProvider<FinaliseTakingBillBrief> {};
