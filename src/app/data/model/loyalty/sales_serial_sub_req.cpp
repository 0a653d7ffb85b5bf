/*
 * Maps one serial number entry of a request to its JSON keys through a single shared schema.
 */
#include "sales_serial_sub_req.h"

template class RecordSchema<SalesSerialSubReq>;

const RecordSchema<SalesSerialSubReq> &SalesSerialSubReq::schema()
{
    using F = Fields<SalesSerialSubReq>;
    using R = SalesSerialSubReq;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const RecordSchema<R> s{QStringLiteral("SalesSerialSubReq"),
                                   {
                                       F::text("serialNumber", &R::serialNumber),
                                       F::integer("warrantyPeriod", &R::warrantyPeriod),
                                       F::number("serialNumberQuantity", &R::serialNumberQuantity),
                                   }};
    return s;
}
