#pragma once

#include "data/products/material_dimensions_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the product dimensions.
class MaterialDimensionsDataService : public GenericDataProvider<MaterialDimensionsBrief> {};
