/*
 * Instantiates the generic provider for product units in this translation unit.
 */
#include "material_unit_data_service.h"

template class GenericDataProvider<MaterialUnitBrief>;
