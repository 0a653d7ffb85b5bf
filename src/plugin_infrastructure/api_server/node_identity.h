#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

class InfrastructureOptions;
class SecretStore;

// The server node's TLS identity and the shop's node credential. The node
// makes both once, when it is first set up; its clients pin the
// certificate's SHA-256 fingerprint and send the credential with every
// request. The private key and the credential live only in the SecretStore.
struct NodeIdentity {
    QSslCertificate certificate;
    QSslKey privateKey;
    QString credential;

    // Keys under which the node keeps its identity in the SecretStore.
    static const QString certificateKey;
    static const QString privateKeyKey;
    static const QString credentialKey;
    // Keys under which a client keeps what it imported from its node.
    static const QString clientPinKey;
    static const QString clientCredentialKey;

    // A fresh P-256 key pair, a self-signed certificate for it and a new
    // credential. Throws PosError with OpenSSL's reason when that fails.
    static NodeIdentity generate();
    // 32 bytes of the system's cryptographic random source, as base64url.
    static QString newCredential();

    // The stored identity, or nothing when none is stored (or it cannot be
    // read back, which is logged without its contents).
    static std::optional<NodeIdentity> load(const SecretStore &store);
    // The stored identity, made and stored first when there is none.
    static NodeIdentity loadOrCreate(SecretStore &store);

    // Lower-case hex of the SHA-256 digest of the DER form.
    static QString fingerprint(const QSslCertificate &certificate);
    QString fingerprint() const { return fingerprint(certificate); }

    // The one text a node gives to the terminals of its shop: the pin and
    // the credential. Throws PosError when the node has no identity.
    static QString exportForClients(const SecretStore &nodeStore);
    // Keeps the pin and the credential of that text in the client's store
    // and puts them into the remote-access settings. Throws PosError for a
    // text that is not such an export (without quoting it).
    static void importOnClient(const QString &exportText, SecretStore &clientStore,
                               InfrastructureOptions &options);
    // Fills the remote-access settings from what the client's store holds,
    // as at start-up; false when it holds nothing.
    static bool applyClientAccess(const SecretStore &clientStore, InfrastructureOptions &options);
};
