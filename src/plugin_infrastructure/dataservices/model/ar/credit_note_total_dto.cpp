/*
 * Ties the one key "totalAmount" to an optional JsonNumber, so that a total that was not given
 * stays distinct from a total of 0.
 */
#include "credit_note_total_dto.h"

template class RecordSchema<CreditNoteTotalDTO>;

const RecordSchema<CreditNoteTotalDTO> &CreditNoteTotalDTO::schema()
{
    using F = Fields<CreditNoteTotalDTO>;
    using R = CreditNoteTotalDTO;
    static const RecordSchema<CreditNoteTotalDTO> s{QStringLiteral("CreditNoteTotalDTO"),
                                                    {
                                                        F::number("totalAmount", &R::totalAmount),
                                                    }};
    return s;
}
