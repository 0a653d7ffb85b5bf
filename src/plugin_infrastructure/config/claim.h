#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The decoded payload of an access token. Of it the system reads only exp.
class Claim : public JsonRecord<Claim> {
public:
    // Claim-type keys that, when present in a payload, replace the short keys.
    static inline const QString givenNameClaimType =
        QStringLiteral("http://schemas.xmlsoap.org/ws/2005/05/identity/claims/givenname");
    static inline const QString roleClaimType =
        QStringLiteral("http://schemas.microsoft.com/ws/2008/06/identity/claims/role");

    std::optional<QString> sub;
    std::optional<QString> jti;
    std::optional<double> iat;
    std::optional<QString> name;
    std::optional<QString> id;
    std::optional<QString> mid;
    std::optional<QString> bid;
    std::optional<QString> role;
    std::optional<double> nbf;
    std::optional<QString> iss;
    std::optional<double> exp;
    std::optional<QString> aud;

    static const RecordSchema<Claim> &schema();
};

extern template class RecordSchema<Claim>;
