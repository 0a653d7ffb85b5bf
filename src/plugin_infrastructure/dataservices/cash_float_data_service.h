#pragma once

#include "data/business/cash_float_req.h"
#include "dataservices/generic_data_provider.h"

// The data service of the cash floats.
class CashFloatDataService : public GenericDataProvider<CashFloatReq> {};
