/*
 * Follows a node's identity through its life: it is generated, kept in a secret store, exported as
 * one line of text and imported by a client. The node side goes through loadOrCreate() and
 * exportForClients(). The client side goes through importOnClient(), which fills the running
 * options, and applyClientAccess(), which fills them again from the store after a restart. Node
 * and client get separate stores, so a value can pass between them only in the exported text.
 * Several tests also check that key material, the credential or a refused text does not turn up in
 * logs, exports or error messages.
 */
#include "api_server/node_identity.h"
#include "common/clock.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "support/log_capture.h"
#include "support/temp_folder_fixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class NodeIdentityTest : public TempFolderFixture {
protected:
    // The name becomes a folder of its own below the fixture's path, so stores called "node" and
    // "client" share no entries, while two calls with one name open the same file.
    FileSecretStore store(const QString &name) const
    {
        return FileSecretStore(path(name + QStringLiteral("/secrets.json")));
    }
    static QString fileText(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(NodeIdentityTest, AFreshIdentityIsASelfSignedP256CertificateAndARandomCredential)
{
    const NodeIdentity identity = NodeIdentity::generate();
    EXPECT_EQ(identity.certificate.issuerInfo(QSslCertificate::CommonName),
              identity.certificate.subjectInfo(QSslCertificate::CommonName));
    EXPECT_EQ(identity.privateKey.algorithm(), QSsl::Ec);
    EXPECT_EQ(identity.certificate.publicKey().algorithm(), QSsl::Ec);
    // The fingerprint is the SHA-256 of the DER form in lower-case hex, which makes 64 characters.
    // Clients pin this text, so its form matters as much as its value.
    EXPECT_EQ(identity.fingerprint(),
              QString::fromLatin1(
                  QCryptographicHash::hash(identity.certificate.toDer(), QCryptographicHash::Sha256)
                      .toHex()));
    EXPECT_TRUE(identity.certificate.effectiveDate() <= Clock::instance().nowUtc());
    EXPECT_TRUE(identity.certificate.expiryDate() > Clock::instance().nowUtc().addYears(10));
    // 32 bytes are 256 bits, and at 6 bits a character they take 43 Base64url characters without
    // padding. That is the length the malformed texts in the last test are built around.
    EXPECT_EQ(QByteArray::fromBase64(identity.credential.toLatin1(), QByteArray::Base64UrlEncoding)
                  .size(),
              32);

    const NodeIdentity other = NodeIdentity::generate();
    EXPECT_NE(other.fingerprint(), identity.fingerprint());
    EXPECT_NE(other.credential, identity.credential);
    EXPECT_NE(other.certificate.serialNumber(), identity.certificate.serialNumber());
}

TEST_F(NodeIdentityTest, TheNodeKeepsItsIdentityInTheSecretStoreAndMakesItOnce)
{
    FileSecretStore node = store(QStringLiteral("node"));
    EXPECT_FALSE(NodeIdentity::load(node).has_value());
    // The capture starts before the first loadOrCreate(), so it sees what is logged while the
    // identity is made.
    LogCapture log;
    const NodeIdentity made = NodeIdentity::loadOrCreate(node);
    const NodeIdentity again = NodeIdentity::loadOrCreate(node);
    EXPECT_EQ(again.fingerprint(), made.fingerprint());
    EXPECT_EQ(again.credential, made.credential);
    EXPECT_EQ(again.privateKey.toPem(), made.privateKey.toPem());

    EXPECT_EQ(node.read(NodeIdentity::credentialKey), made.credential);
    EXPECT_THAT(log.text(), Not(HasSubstr(made.credential.toStdString())));
    EXPECT_THAT(log.text(), Not(HasSubstr("PRIVATE KEY")));
    EXPECT_THAT(log.text(), HasSubstr(made.fingerprint().toStdString()));

    // A damaged entry is not read as an identity, and its text is not logged.
    node.write(NodeIdentity::privateKeyKey, QStringLiteral("not a key"));
    // Only the key entry was overwritten; the certificate and the credential are still there. One
    // unreadable part has to make the whole identity count as absent.
    EXPECT_FALSE(NodeIdentity::load(node).has_value());
    EXPECT_THAT(log.text(), Not(HasSubstr("not a key")));
}

TEST_F(NodeIdentityTest, AClientImportsThePinAndCredentialTheNodeExports)
{
    FileSecretStore node = store(QStringLiteral("node"));
    FileSecretStore client = store(QStringLiteral("client"));
    // Exporting does not create an identity: with an empty store it throws, so loadOrCreate() has
    // to come first.
    EXPECT_THROW(NodeIdentity::exportForClients(node), PosError);
    const NodeIdentity identity = NodeIdentity::loadOrCreate(node);
    const QString text = NodeIdentity::exportForClients(node);
    EXPECT_THAT(text.toStdString(), Not(HasSubstr("PRIVATE")));

    InfrastructureOptions options;
    EXPECT_FALSE(NodeIdentity::applyClientAccess(client, options));
    // Blanks around it and a pin in capitals, as it may come off a screen.
    const QString typed = QStringLiteral("  node1:") + identity.fingerprint().toUpper() +
                          text.mid(QStringLiteral("node1:").size() + 64) + QStringLiteral("\n");
    // "node1:" has 6 characters and the pin 64, so mid(70) keeps the colon and the credential
    // unchanged while the pin in front is replaced by its capitals. The import must store the
    // lower-case form, as the next check compares it with fingerprint().
    NodeIdentity::importOnClient(typed, client, options);
    EXPECT_EQ(options.remoteAccessSettings.nodePin, identity.fingerprint());
    EXPECT_EQ(options.remoteAccessSettings.nodeCredential, identity.credential);

    // At the next start the settings come from the client's store again.
    InfrastructureOptions restarted;
    EXPECT_TRUE(NodeIdentity::applyClientAccess(client, restarted));
    EXPECT_EQ(restarted.remoteAccessSettings.nodePin, identity.fingerprint());
    EXPECT_EQ(restarted.remoteAccessSettings.nodeCredential, identity.credential);
}

TEST_F(NodeIdentityTest, ATextThatIsNoExportIsRefusedWithoutQuotingIt)
{
    const QString pin(64, QLatin1Char('a'));
    const QString credential(43, QLatin1Char('B'));
    // A valid text is "node1:", 64 hex digits, a colon and 43 credential characters. Each case
    // breaks one rule: nothing at all, no credential, another prefix, 63 digits, a digit "g", 42
    // characters, and a further field at the end.
    const QString cases[] = {
        QString(),
        QStringLiteral("node1:") + pin,
        QStringLiteral("node2:") + pin + QLatin1Char(':') + credential,
        QStringLiteral("node1:") + pin.left(63) + QLatin1Char(':') + credential,
        QStringLiteral("node1:") + pin.left(63) + QLatin1Char('g') + QLatin1Char(':') + credential,
        QStringLiteral("node1:") + pin + QLatin1Char(':') + credential.left(42),
        QStringLiteral("node1:") + pin + QLatin1Char(':') + credential + QStringLiteral(":x"),
    };
    FileSecretStore client = store(QStringLiteral("client"));
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        InfrastructureOptions options;
        try {
            NodeIdentity::importOnClient(text, client, options);
            ADD_FAILURE() << "accepted";
        } catch (const PosError &e) {
            // An empty string is contained in every message, so the check would fail for the first
            // case whatever the message says.
            if (!text.isEmpty()) {
                EXPECT_THAT(e.message().toStdString(), Not(HasSubstr(text.toStdString())));
            }
        }
        // A refusal must leave no half-done import. The options are new for each case but the
        // client's store is shared, so a pin written by one case would also fail the cases after
        // it.
        EXPECT_TRUE(options.remoteAccessSettings.nodePin.isEmpty());
        EXPECT_FALSE(client.read(NodeIdentity::clientPinKey).has_value());
    }
}

} // namespace
