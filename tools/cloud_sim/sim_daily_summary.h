#pragma once

#include "common/json.h"
#include "utils/decimal.h"

#include <QByteArray>

#include <vector>

// The cloud's daily summary, worked out from the documents the terminals
// uploaded: the orders, the payment bills and the cash floats of the period,
// against the equal period just before it.
namespace SimDailySummary {

struct Documents {
    std::vector<QByteArray> orders;
    std::vector<QByteArray> payments;
    std::vector<QByteArray> cashFloats;
    std::vector<QByteArray> materialSorts;
    std::vector<QByteArray> settlements;
    // The uploaded lines carry no category: a line's is its product's.
    std::vector<QByteArray> products;
};

// The query's "deptCode", "machineID", "operator", "startReportDate" and
// "endReportDate" (both ends included, to the second). A period that does
// not read is refused with a PosError.
Json compute(const Documents &documents, const Json &query);

// The terminal's upload of an order carries its lines' tax, not the total:
// the sum of the lines' gstAmount.
Decimal linesGst(const Json &order);

} // namespace SimDailySummary
