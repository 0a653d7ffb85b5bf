#pragma once

#include "data/basic/custype_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the customer types.
class CusTypeDataService : public GenericDataProvider<CustypeBrief> {};
