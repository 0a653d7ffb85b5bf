#include "material_dimensions_data_service.h"

template class GenericDataProvider<MaterialDimensionsBrief>;
