/*
 * Explicitly instantiates the generic data provider for ReturnReasonBrief in this translation
 * unit.
 */
#include "return_reason_data_service.h"

template class GenericDataProvider<ReturnReasonBrief>;
