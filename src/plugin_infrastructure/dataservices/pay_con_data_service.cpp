/*
 * Explicitly instantiates the generic data provider for payment conditions.
 */
#include "pay_con_data_service.h"

template class GenericDataProvider<PayConBrief>;
