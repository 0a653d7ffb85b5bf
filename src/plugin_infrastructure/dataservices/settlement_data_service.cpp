#include "settlement_data_service.h"

template class GenericDataProvider<SettlementBrief>;
