#pragma once

#include "common/json.h"

#include <QList>
#include <QString>

namespace payment::huepay {

inline const QString scanPayMethod = QStringLiteral("SCANPAY");
inline const QString payCodeMethod = QStringLiteral("UNIONQRCODE");

// The gateway settings, stored as JSON under "heupay_settings". Any method
// other than scan pay, an empty one included, takes the pay-code way.
struct HuePaySettings {
    static inline const QString storageKey = QStringLiteral("heupay_settings");

    QString returnUrl;
    // Sent as "X-ClientId"; the dialog calls it the merchant id.
    QString clientId;
    QString methodType = scanPayMethod;

    bool isScanPay() const { return methodType == scanPayMethod; }

    // Absent or non-text values read empty.
    static HuePaySettings fromJson(const Json &json);
    // "returnUrl", "clientId", "methodType", in that order.
    Json toJson() const;
};

// One entry of the settings dialog's method list.
struct HuePayMethodChoice {
    QString label;
    QString value;
};
// "Scan Pay" then "QrCode Pay".
QList<HuePayMethodChoice> huePayMenuList();

// Where the gateway is, from the deployment's "payment" object:
//   {"huePay": {"gateway": "https://...", "notificationHost": "https://..."}}
// Without a notification host the gateway's own is named: the terminal
// never receives notifications, the gateway only has to accept the address.
struct HuePayEndpoints {
    QString gateway;
    QString notificationHost;

    QString notificationUrl() const;
    static HuePayEndpoints fromDeployment(const Json &payment);
};

// Names in the SecretStore.
namespace HuePaySecrets {
QString secretKey();
QString accessCode();
} // namespace HuePaySecrets

} // namespace payment::huepay
