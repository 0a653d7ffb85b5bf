#pragma once

#include "services/price_calculator/model/sell_bill_price_main_req.h"

#include <QString>

// The benchmark's own priced shop in the project's tables, written once into
// a file that is rebuilt only when the generator's version or seed change.
namespace PricingCatalogueGenerator {

struct Shape {
    int products = 100000;
    quint64 seed = 20240305;
};

// Fills the tables at path unless they already hold this shape; prints the
// fill time. Run after the data layer set the file up.
void ensure(const QString &path, const Shape &shape);

// A cart of that many lines for a member with two promotion lists and an
// order list: five lines of one family, boxes and pieces, weighed lines,
// price-listed, promoted and plain products.
SellBillPriceMainReq cart(const Shape &shape, int lines);

} // namespace PricingCatalogueGenerator
