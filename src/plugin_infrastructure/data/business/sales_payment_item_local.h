#pragma once

#include "data/common/derived_rows.h"
#include "data/common/json_number.h"
#include "data/common/record_fields.h"

#include <optional>

// One payment item of a stored payment row (SalesPaymentLocal), in a table
// of its own so that totals over a day's payments read no document. The
// rows are derived from the payment rows by the database itself
// (`derivation`): no writer of a payment writes them.
class SalesPaymentItemLocal : public StoredRecord<SalesPaymentItemLocal> {
public:
    std::optional<QString> requestID;
    // The item's place in its payment's list, from 0.
    std::optional<qint64> lineNo;
    std::optional<QString> deptCode;
    std::optional<QString> needBillCode;
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    std::optional<JsonNumber> payAmount;
    std::optional<qint64> paymentFlag;
    // 1 when the item is to be taken from its payment's document: it carries
    // a payActivityID (merged by that id), or a value that these columns do
    // not hold as written (not an object, a value of another kind).
    std::optional<qint64> needsDocument;

    static const DerivedRows &derivation();
    static const RecordSchema<SalesPaymentItemLocal> &schema();
};

extern template class RecordSchema<SalesPaymentItemLocal>;
