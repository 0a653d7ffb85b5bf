#pragma once

#include "data/basic/return_reason_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the return reasons.
class ReturnReasonDataService : public GenericDataProvider<ReturnReasonBrief> {};
