#pragma once

#include "data/common/record_fields.h"

#include <QString>

#include <optional>

namespace payment::consillion {

// The cash machine's settings, stored as JSON under "consilion_settings";
// every key is required when read.
class Settings : public JsonRecord<Settings> {
public:
    static inline const QString storageKey = QStringLiteral("consilion_settings");

    // The machine's host, without a scheme.
    QString baseUrl;
    QString appId;
    QString username;

    static const RecordSchema<Settings> &schema();
};

// The deployment's "payment" object's "consillion" part: the machine's
// default host, the login identity, and how its certificate is trusted.
//   {"consillion": {"host", "appId", "username", "caFile", "peerPin"}}
struct ConsillionDeployment {
    QString host;
    QString appId;
    QString username;
    // A PEM file of the authority that signed the machine's certificate.
    QString caFile;
    // Or the SHA-256 fingerprint of the machine's own certificate.
    std::optional<QString> peerPin;

    static ConsillionDeployment fromDeployment(const Json &payment);
    // The settings a terminal takes before anything is stored.
    Settings defaults() const;
};

} // namespace payment::consillion

extern template class RecordSchema<payment::consillion::Settings>;
