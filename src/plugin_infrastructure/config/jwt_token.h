#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The token record the login service receives from the cloud. The three
// token texts are secret: they never reach a log in clear.
class JwtToken : public JsonRecord<JwtToken> {
public:
    std::optional<QString> authToken;
    std::optional<QString> refreshToken;
    std::optional<QString> refreshHash;
    std::optional<double> expiresIn;
    std::optional<QString> tokenType;

    static const RecordSchema<JwtToken> &schema();
};

extern template class RecordSchema<JwtToken>;
