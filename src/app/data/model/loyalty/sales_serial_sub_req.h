#pragma once

#include "data/common/record_fields.h"

#include <QString>

// One serial number of a sales-order line as a sales-order request sends it.
class SalesSerialSubReq : public JsonRecord<SalesSerialSubReq> {
public:
    QString serialNumber;
    // The request carries no warranty of its own.
    qint64 warrantyPeriod = 0;
    double serialNumberQuantity = 0;

    static const RecordSchema<SalesSerialSubReq> &schema();
};

extern template class RecordSchema<SalesSerialSubReq>;
