#pragma once

#include "data/common/record_fields.h"

#include <QStringList>

#include <optional>

// The answer of a log-in, of a credential check and of a token refresh, and
// of the terminal's own PIN check. The token text is secret: log texts mask it.
class LoginResp : public JsonRecord<LoginResp> {
public:
    std::optional<QString> userCode;
    std::optional<QString> userName;
    // The JSON text of the token record (JwtToken); empty from a PIN check.
    std::optional<QString> token;
    std::optional<QString> merchantID;
    std::optional<QString> email;
    std::optional<QString> avatar;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<bool> hasPasscode;
    // The function codes (permissions) granted to the user.
    std::optional<QStringList> userFunctions;

    static const RecordSchema<LoginResp> &schema();
};

extern template class RecordSchema<LoginResp>;
