#pragma once

#include "common/api_response.h"
#include "data/common/record_fields.h"

#include <optional>

// Yes-or-no outcome of a service operation.
class BooleanResult : public JsonRecord<BooleanResult> {
public:
    std::optional<bool> result;
    std::optional<QString> message;

    static const RecordSchema<BooleanResult> &schema();
};

// Whether a yes-or-no reply says yes: code "1000" and a result that is true
// or not given. The backend refuses some checks (a card change, a payment
// password) with "1000" and result false, which is no success.
bool isConfirmed(const ApiResponse<BooleanResult> &answer);
// What a reply that is no confirmation says: the result's own message, the
// reply's, or "processed_fail" for a bare refusal.
QString refusalText(const ApiResponse<BooleanResult> &answer);

extern template class RecordSchema<BooleanResult>;
