/*
 * Instantiates the generic provider for CustypeBrief, so its members are compiled here.
 */
#include "cus_type_data_service.h"

template class GenericDataProvider<CustypeBrief>;
