#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The request of a log-in and of a credential check by the cloud. The
// password (or PIN) is secret: log texts mask it.
class LoginReq : public JsonRecord<LoginReq> {
public:
    std::optional<QString> merchantID;
    std::optional<QString> deptCode;
    std::optional<QString> userCode;
    // The password, or the PIN when byPin is 1, as typed.
    std::optional<QString> password;
    std::optional<QString> application = QStringLiteral("POS");
    // 1 when password holds a PIN.
    std::optional<qint64> byPin;
    // Asks "auth/user-verify" to issue a token as well.
    std::optional<bool> getToken;
    std::optional<QString> machineCode;
    std::optional<QString> remark;
    // The staff person chosen at log-in, if any.
    std::optional<QString> personCode;

    static const RecordSchema<LoginReq> &schema();
};

extern template class RecordSchema<LoginReq>;
