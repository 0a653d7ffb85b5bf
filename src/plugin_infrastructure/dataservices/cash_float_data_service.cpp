#include "cash_float_data_service.h"

template class GenericDataProvider<CashFloatReq>;
