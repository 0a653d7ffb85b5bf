#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The values a deployment gives the terminal instead of compiled-in ones:
// the default cloud and merchant of a fresh terminal, the web site, the
// loyalty backend and the file bucket, which secret store to use and the
// scale driver library, and where the printers are reached. Read from "deployment.json" in the application-support
// folder; an absent file or key leaves the value empty.
class DeploymentConfig : public JsonRecord<DeploymentConfig> {
public:
    std::optional<QString> defaultCloudServerAddress;
    std::optional<QString> defaultMerchantID;
    std::optional<QString> webSiteAddress;
    std::optional<QString> loyaltyServerAddress;
    std::optional<QString> bucketUrl;
    // "file" keeps secrets in the owner-only file instead of the keyring.
    std::optional<QString> secretStore;
    // The scale vendor's driver library; the helper's own name when absent.
    std::optional<QString> scaleDriverLibrary;
    // Where the shop's network printers listen; 9100 when absent or not a port.
    std::optional<qint64> networkPrinterPort;
    // The built-in printer's serial device; none when absent.
    std::optional<QString> builtInSerialPort;
    // The recognition engine's program (no default here) and its loopback
    // port, 5567 when absent or not a port.
    std::optional<QString> recognitionEnginePath;
    std::optional<qint64> recognitionEnginePort;
    // A PEM file of certificate authorities trusted beside the system's, as
    // a demo's own simulators need; none when absent.
    std::optional<QString> trustedCertificates;
    // The payment vendors' hosts, handed to the payment plug-in as they are;
    // an empty object when absent or not an object.
    Json payment = Json::object();
    // Where the release process puts signed update packages (a mounted
    // medium or a synced share), and the Ed25519 public key (PEM) that signs
    // them; updates are not set up without both.
    std::optional<QString> updateFolder;
    std::optional<QString> updatePublicKey;
    // Origins the web-link page may show beside the cloud's own.
    std::optional<QStringList> weblinkAllowedOrigins;
    // A terminal of the test environment: the sync switch and the developer
    // test show; false when absent.
    bool testEnvironment = false;
    // The maker's release notes on the what's-new screen; a blank page when absent.
    std::optional<QString> releaseNotesUrl;
    // The server node the what's-new screen's developer test asks; its port
    // is 19527 unless the address names one. No test without it.
    std::optional<QString> developerTestAddress;

    QString defaultCloudAddress() const { return defaultCloudServerAddress.value_or(QString()); }
    QString demoMerchantID() const { return defaultMerchantID.value_or(QString()); }
    bool usesFileSecretStore() const { return secretStore == QLatin1String("file"); }
    quint16 printerPort() const
    {
        const qint64 port = networkPrinterPort.value_or(9100);
        return port > 0 && port <= 65535 ? quint16(port) : quint16(9100);
    }

    quint16 recognitionPort() const
    {
        const qint64 port = recognitionEnginePort.value_or(5567);
        return port > 0 && port <= 65535 ? quint16(port) : quint16(5567);
    }

    static QString fileName();
    static QString filePath();
    // A file that is not a JSON object of texts is logged and read as empty.
    static DeploymentConfig read();
    // Writes the whole file owner-only (demo set-up and tests).
    static void write(const DeploymentConfig &config);

    static const RecordSchema<DeploymentConfig> &schema();
};

extern template class RecordSchema<DeploymentConfig>;
