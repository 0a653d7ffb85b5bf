#include "finalise_taking_data_service.h"

template class GenericDataProvider<FinaliseTakingBillBrief>;
