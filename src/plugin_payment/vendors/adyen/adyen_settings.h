#pragma once

#include "data/common/record_fields.h"

#include <QString>

namespace payment::adyen {

// The cloud terminal's settings, stored as JSON under "adyen_settings". The
// backend token is kept in the SecretStore, never in that JSON.
class Settings : public JsonRecord<Settings> {
public:
    static inline const QString storageKey = QStringLiteral("adyen_settings");

    QString saleId;
    QString poiId;
    // The terminal API endpoint chosen in the settings dialog.
    QString domain;
    QString posStoreId;
    QString balanceAccountId;
    QString merchantId;
    QString branchId;
    QString token;
    QString appName = QStringLiteral("QivPOS");
    QString version = QStringLiteral("1.0.0");
    // Set only by a stored record.
    bool asyncMode = false;

    // Absent texts read empty; "asyncMode" must be a truth value.
    static const RecordSchema<Settings> &schema();
};

// Where the terminal API and the payment-record backend are, from the
// deployment's "payment" object:
//   {"adyen": {"terminalApi": {"test", "liveAu", "liveApse"},
//              "backend": {"dev", "grey", "prod"}}}
struct AdyenEndpoints {
    QString terminalTest;
    QString terminalLiveAu;
    QString terminalLiveApse;
    QString backendDev;
    QString backendGrey;
    QString backendProd;

    static AdyenEndpoints fromDeployment(const Json &payment);
};

// Names in the SecretStore.
namespace AdyenSecrets {
QString token();
QString apiKeyTest();
QString apiKeyLive();
QString systemKeyDev();
QString systemKeyProd();
} // namespace AdyenSecrets

} // namespace payment::adyen

extern template class RecordSchema<payment::adyen::Settings>;
