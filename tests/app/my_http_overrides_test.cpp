/*
 * Starts two TLS servers on loopback, each with its own freshly made certificate, and sends both
 * the same ping through the client that MyHttpOverrides hands out. Only one certificate is added
 * to the client's trusted list, so trust is what tells the two servers apart. The first ping must
 * end without a status code and the second with one. The service locator is reset before the
 * client is made and again at the end.
 */
#include "my_http_overrides.h"

#include "provider/network_access.h"

#include "common/service_locator.h"

#include "support/await_task.h"
#include "support/fake_cloud/fake_cloud.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace my_http_overrides_test {

struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;
};

// A certificate that vouches for itself only, for the loopback address.
SelfSigned makeSelfSigned(const QString &folder)
{
    const QString keyFile = folder + QStringLiteral("/self.key");
    const QString certificateFile = folder + QStringLiteral("/self.pem");
    QProcess openssl;
    // The key is written without a passphrase, so it can be read back below with none. The
    // alternative name carries the loopback IP, so the address matches and trust alone decides.
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile, "-out",
                   certificateFile, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    // This wait also fails when openssl cannot be started. Every failure here returns null
    // members, which the test catches with its isNull checks.
    if (!openssl.waitForFinished(60'000) || openssl.exitCode() != 0)
        return SelfSigned();
    QFile keyText(keyFile);
    QFile certificateText(certificateFile);
    if (!keyText.open(QIODevice::ReadOnly) || !certificateText.open(QIODevice::ReadOnly))
        return SelfSigned();
    SelfSigned made;
    made.certificate = QSslCertificate(certificateText.readAll(), QSsl::Pem);
    made.key = QSslKey(keyText.readAll(), QSsl::Rsa, QSsl::Pem);
    return made;
}

HttpRequestSpec pingOf(const FakeCloud &server)
{
    HttpRequestSpec request;
    request.method = "GET";
    request.url = QUrl(server.baseUrl() + QStringLiteral("/api/ping"));
    request.timeoutMs = 30'000;
    return request;
}

// Beside the refused server runs one whose own certificate is trusted, so the
// refusal is the verification's and not a broken server's.
TEST(MyHttpOverridesTest, ASelfSignedServerIsRefused)
{
    QTemporaryDir refusedFolder;
    // Separate folders are needed because makeSelfSigned uses the same two file names each time.
    QTemporaryDir trustedFolder;
    ASSERT_TRUE(refusedFolder.isValid() && trustedFolder.isValid());
    const SelfSigned refusedIdentity = makeSelfSigned(refusedFolder.path());
    const SelfSigned trustedIdentity = makeSelfSigned(trustedFolder.path());
    ASSERT_FALSE(refusedIdentity.certificate.isNull());
    ASSERT_FALSE(trustedIdentity.certificate.isNull());
    FakeCloud refusedServer;
    FakeCloud trustedServer;
    ASSERT_TRUE(refusedServer.startTls(refusedIdentity.certificate, refusedIdentity.key));
    ASSERT_TRUE(trustedServer.startTls(trustedIdentity.certificate, trustedIdentity.key));

    ServiceLocator::reset();
    MyHttpOverrides::install();
    const std::shared_ptr<NetworkAccess> client = MyHttpOverrides::createHttpClient();
    EXPECT_EQ(client, NetworkAccess::shared());
    client->addTrustedCertificates({trustedIdentity.certificate});

    const RawHttpReply refused = awaitTask(client->send(pingOf(refusedServer)));
    EXPECT_FALSE(refused.statusCode.has_value()) << refused.statusText.toStdString();
    // The handshake fails before any HTTP is sent, so the server must have logged no request.
    EXPECT_TRUE(refusedServer.requests().isEmpty());

    const RawHttpReply answered = awaitTask(client->send(pingOf(trustedServer)));
    EXPECT_TRUE(answered.statusCode.has_value()) << answered.statusText.toStdString();
    EXPECT_EQ(trustedServer.requests().size(), 1);
    ServiceLocator::reset();
}

} // namespace my_http_overrides_test
} // namespace
