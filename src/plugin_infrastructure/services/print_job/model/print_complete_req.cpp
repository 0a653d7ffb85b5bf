/*
 * Maps a reported print outcome to and from JSON through one schema of three optional fields,
 * built on the first call and shared afterwards.
 */
#include "print_complete_req.h"

// Pairs with the extern template in the header, so the schema code is instantiated in this unit
// alone.
template class RecordSchema<PrintCompleteReq>;

const RecordSchema<PrintCompleteReq> &PrintCompleteReq::schema()
{
    using F = Fields<PrintCompleteReq>;
    using R = PrintCompleteReq;
    static const RecordSchema<PrintCompleteReq> s{QStringLiteral("PrintCompleteReq"),
                                                  {
                                                      F::text("jobId", &R::jobId),
                                                      F::integer("printResult", &R::printResult),
                                                      F::text("printMessage", &R::printMessage),
                                                  }};
    return s;
}
