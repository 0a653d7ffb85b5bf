#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The body of a PIN change sent to the cloud. The PIN is secret: log texts mask it.
class UserPasscodeReq : public JsonRecord<UserPasscodeReq> {
public:
    std::optional<QString> userCode;
    // The new PIN as typed.
    std::optional<QString> passcode;

    static const RecordSchema<UserPasscodeReq> &schema();
};

extern template class RecordSchema<UserPasscodeReq>;
