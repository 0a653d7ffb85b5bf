#pragma once

#include "common/json.h"
#include "sim_store.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The cloud's shared data beside the catalogue: terminal records, the
// customer display's images, and the SKU view of the products.
namespace SimPubData {

// Collection of the terminal records, keyed by machineID and deptCode.
inline const QString machines = QStringLiteral("machines");
// Collection of the images of a tag ("tag", "metaId", "metaType").
inline const QString displayImages = QStringLiteral("display-images");
// Collection of the stock figures of a SKU in a department ("matInCode",
// "deptCode" and the quantity keys of the SKU's wire form), set by the admin.
inline const QString skuStocks = QStringLiteral("sku-stocks");

// The demo's terminals and display images: (collection, row) in seeding order.
std::vector<std::pair<const char *, Json>> demoRows();

// One SKU in the cloud's wire form, with the department's stock figures;
// nothing for a code that is neither a product without variants nor a variant.
std::optional<Json> sku(const SimStore &store, const QString &matInCode, const QString &dept);
// Every SKU of the catalogue in product order: a product without variants
// is one, a product with variants one per variant. Deleted products are left out.
std::vector<Json> skus(const SimStore &store, const QString &dept);

} // namespace SimPubData
