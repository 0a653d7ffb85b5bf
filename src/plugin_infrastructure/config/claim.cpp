/*
 * Maps the decoded payload of an access token to Claim through one schema, built once and shared.
 * Fields such as sub and exp are bound directly to their keys, while name, id and role get theirs
 * from the afterRead hook, which picks one of two possible keys. The schema is also requested
 * during static initialisation, so it exists before ordinary code reads a Claim.
 */
#include "claim.h"

template class RecordSchema<Claim>;

namespace {

using ClaimText = std::optional<QString> Claim::*;

// name, id and role are read in afterRead, where the whole payload is seen:
// the claim-type key decides whenever it is present, even holding null.
FieldDef<Claim> pickedText(const char *key, ClaimText member)
{
    // The read callback is left empty on purpose: a value set here would be overwritten by
    // readPicked, which assigns the member in both of its outcomes.
    return Fields<Claim>::custom(
        QString::fromLatin1(key), [](Claim &, const Json &) {},
        [member](const Claim &claim) {
            return claim.*member ? Json(*(claim.*member)) : Json(nullptr);
        },
        [](Claim &) {});
}

void readPicked(Claim &claim, const Json &json, ClaimText member, const QString &claimType,
                const QString &shortKey)
{
    // Presence alone decides, not the value. With the given-name key holding null and "name"
    // holding "Ann", the long key is chosen and the member ends up unset; "Ann" is not used as a
    // fallback.
    const QString &key = json.contains(claimType.toStdString()) ? claimType : shortKey;
    const auto it = json.find(key.toStdString());
    if (it == json.end() || it->is_null()) {
        claim.*member = std::nullopt;
        return;
    }
    // The failure names the key that was chosen, so the message points at the entry actually
    // present in the payload.
    if (!it->is_string())
        RecordFields::failRead(QStringLiteral("Claim"), key, QStringLiteral("a text"),
                               RecordFields::describeFound(*it, false));
    claim.*member = it->get<QString>();
}

} // namespace

const RecordSchema<Claim> &Claim::schema()
{
    using F = Fields<Claim>;
    static const RecordSchema<Claim> s = [] {
        RecordSchema<Claim> schema{QStringLiteral("Claim"),
                                   {
                                       F::text("sub", &Claim::sub),
                                       F::text("jti", &Claim::jti),
                                       F::number("iat", &Claim::iat),
                                       pickedText("name", &Claim::name),
                                       pickedText("id", &Claim::id),
                                       F::text("mid", &Claim::mid),
                                       F::text("bid", &Claim::bid),
                                       pickedText("role", &Claim::role),
                                       F::number("nbf", &Claim::nbf),
                                       F::text("iss", &Claim::iss),
                                       F::number("exp", &Claim::exp),
                                       F::text("aud", &Claim::aud),
                                   }};
        // The hook has to be attached inside this lambda, because the static schema is const once
        // it has been initialised.
        schema.afterRead = [](Claim &claim, const Json &json) {
            readPicked(claim, json, &Claim::name, givenNameClaimType, QStringLiteral("name"));
            readPicked(claim, json, &Claim::id, roleClaimType, QStringLiteral("id"));
            readPicked(claim, json, &Claim::role, roleClaimType, QStringLiteral("role"));
        };
        return schema;
    }();
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_claimSchema = Claim::schema();
} // namespace
