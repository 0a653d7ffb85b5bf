#pragma once

#include <QString>

// What the demo terminal is set up with.
struct DemoTerminal {
    QString cloudAddress;
    QString merchantId;
    QString passwordSalt;
    // The payment simulator's Linkly terminal; 0 leaves the card terminal alone.
    int linklyPort = 0;
    // Its Fiserv terminal; 0 leaves that one alone too.
    int fiservPort = 0;
    // The simulator's cloud terminal (HTTPS) and its payment-record backend;
    // 0 leaves them alone. Its keys file ({"apiKey", "systemKey", "token"})
    // goes to the secret store, its CA file to the trusted certificates.
    int adyenPort = 0;
    int adyenBackendPort = 0;
    QString adyenKeysPath;
    // The printer simulator on 127.0.0.1: the receipt printer and cash drawer
    // of a terminal that has none yet; 0 leaves the printer alone.
    int printerPort = 0;
    QString trustedCertificatesPath;
};

namespace DemoSetup {

// Writes the deployment file, the terminal's settings and the simulator's
// password salt into the folders of the running process (the caller points
// them at the demo folder). A later run corrects only the address and the
// merchant of settings already there. Throws PosError on a failure.
void apply(const DemoTerminal &terminal);

// The "passwordSalt" of the simulator's secrets file.
QString readPasswordSalt(const QString &simSecretsPath);

} // namespace DemoSetup
