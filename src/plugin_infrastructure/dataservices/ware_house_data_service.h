#pragma once

#include "data/basic/ware_house_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the warehouses.
class WareHouseDataService : public GenericDataProvider<WareHouseBrief> {};
