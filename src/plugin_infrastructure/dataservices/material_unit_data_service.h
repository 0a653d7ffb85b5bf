#pragma once

#include "data/products/material_unit_brief.h"
#include "dataservices/generic_data_provider.h"

// The data service of the product units.
class MaterialUnitDataService : public GenericDataProvider<MaterialUnitBrief> {};
