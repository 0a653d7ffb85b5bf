#include "ware_house_data_service.h"

template class GenericDataProvider<WareHouseBrief>;
