#pragma once

#include "common/json.h"

#include <QByteArray>

#include <vector>

namespace SimPayments {

// The payment activities of one document, as the cloud lists them: one per
// non-zero payment item of each uploaded payment whose document code is the
// query's "referMainCode" (and whose department is its "deptCode" when
// given), in upload order. An item without its own id gets one from its
// place, so the same uploads always answer the same ids.
Json activitiesOf(const std::vector<QByteArray> &payments, const Json &query);

} // namespace SimPayments
