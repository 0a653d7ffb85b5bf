#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The request of a token refresh. The refresh token and its hash are secret:
// log texts mask them.
class TokenReq : public JsonRecord<TokenReq> {
public:
    std::optional<QString> merchantID;
    std::optional<QString> deptCode;
    std::optional<QString> refreshToken;
    std::optional<QString> refreshHash;
    std::optional<QString> userCode;
    std::optional<QString> application = QStringLiteral("POS");

    static const RecordSchema<TokenReq> &schema();
};

extern template class RecordSchema<TokenReq>;
