#pragma once

#include "common/json.h"
#include "sim_store.h"

#include <QString>

// The generated demo catalogue, deterministic from the seed apart from the
// demo users' passwords and PINs, which are drawn afresh at every seeding.
namespace DemoCatalogue {

inline constexpr qint64 defaultProducts = 2000;

// Seeds an empty store; with uniformProducts every product has two units,
// two unit prices and one further code. Answers the demo credentials and,
// under "demoProducts", the demo's sample products to ring up (none for a
// uniform catalogue): kind, code, name, price and barcode. Some products
// other than the samples get a picture under filesBase, when it is an address.
Json seed(SimStore &store, qint64 nowMs, quint64 seed, qint64 products, const QString &passwordSalt,
          bool uniformProducts, const QString &filesBase = QString());

// "9300000000017": twelve digits and their EAN-13 check digit.
QString ean13(qint64 number);

} // namespace DemoCatalogue
