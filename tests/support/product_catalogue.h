#pragma once

#include "data/common/table_define.h"

#include <vector>

// A small shop catalogue: categories in a tree, products with four name
// slots and pinyin keys, units with barcodes, colour variants, further codes
// for one department and for all, channel relations and auxiliary categories.
namespace ProductCatalogue {

// The product tables, as the records define them.
std::vector<TableDefine> tableDefines();

// Writes the catalogue through the registered product services. The tables
// must exist.
void seed();

} // namespace ProductCatalogue
