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

// The pricing tables beside the product tables: price lists with their rules
// and products, a family, product promotions and customers.
std::vector<TableDefine> pricingTableDefines();

// The priced part of the catalogue, after seed(), all in the category tree:
// "PF1" and "PF2" of family 7 (10.00 for any 3), "PC1" on customer C1's
// promotion list 20, "PO1" and "PB1" on the order list 50 (PB1 at 10 % off a
// chain of three based-on lists 62, 61, 60 ending at 2.00), "PD1" on the
// default list 3, "PT1" with product promotion tiers of 6 and 1, "PN1" at its
// normal price. Each has the variant "<code>-V", sold by the piece ("EA").
void seedPricing();

} // namespace ProductCatalogue
