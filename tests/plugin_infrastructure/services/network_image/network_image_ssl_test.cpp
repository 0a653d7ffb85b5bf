/*
 * Checks that NetworkImageSSL loads a picture over TLS, shares the result between providers of one
 * address and answers failures with a null image. The fetch tests use a local server whose
 * certificate comes from a test authority, and a test that wants a successful load has to add this
 * authority to the shared NetworkAccess first. The picture cache and NetworkAccess are shared
 * beyond a single provider, so the fixture clears the cache before and after each test and removes
 * the access object at the end.
 */
#include "services/network_image/network_image_ssl.h"

#include "common/service_locator.h"
#include "provider/network_access.h"

#include "support/await_task.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"

#include <QBuffer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

namespace {

// The buffer writes straight into bytes, so the array holds the whole PNG once save() returns.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Unequal sides and one differing pixel in the last corner make swapped axes or a cut-off picture
// show up. PNG is lossless, so colours can be compared exactly.
QImage sample()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(4, 2, QColor(250, 0, 0));
    return image;
}

// A provider serves as its own cache key, so equality and hash must depend on the address and not
// on the object. With a and b equal, the set of three holds two keys.
TEST(NetworkImageSSLTest, ProvidersForOneAddressAreEqualAndHashAlike)
{
    const NetworkImageSSL a(QStringLiteral("https://shop.example/welcome.png"));
    const NetworkImageSSL b(QStringLiteral("https://shop.example/welcome.png"));
    const NetworkImageSSL other(QStringLiteral("https://shop.example/other.png"));

    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == other);
    EXPECT_EQ(qHash(a), qHash(b));
    // Equal objects must also agree under a hash seed, because Qt's hash containers pass one.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    EXPECT_EQ(&a.obtainKey(), &a);
    const std::unordered_set<NetworkImageSSL> keys{a, b, other};
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_EQ(a.toString(),
              QStringLiteral("NetworkImageSSL(\"https://shop.example/welcome.png\", scale: 1.0)"));
    EXPECT_EQ(NetworkImageSSL(QStringLiteral("u"), 2.5).toString(),
              QStringLiteral("NetworkImageSSL(\"u\", scale: 2.5)"));
}

class NetworkImageFetchTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The cache is static and would otherwise carry pictures over from a test that ran earlier
        // in the same process.
        NetworkImageSSL::clearCache();
        m_certificates = std::make_unique<TestCertificates>(root());
        const auto identity = m_certificates->issueServer(QStringLiteral("images"));
        ASSERT_TRUE(m_server.startTls(identity.certificate, identity.key));
    }

    void TearDown() override
    {
        NetworkImageSSL::clearCache();
        // The trusted test authority goes with the test, not at process exit.
        ServiceLocator::remove<NetworkAccess>();
        TempFolderFixture::TearDown();
    }

    QString address(const QString &name) const
    {
        return m_server.baseUrl() + QStringLiteral("/img/") + name;
    }

    std::unique_ptr<TestCertificates> m_certificates;
    FakeCloud m_server;
};

TEST_F(NetworkImageFetchTest, TwoProvidersForOneAddressCauseOneFetch)
{
    NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
    m_server.on("GET", QStringLiteral("/img/welcome.png"),
                FakeReply::raw(200, pngOf(sample()), "image/png"));

    // The first load is finished before the second provider is made, so the second answer has to
    // come from the cache; the request count of 1 at the end proves it.
    const QImage first = awaitTask(NetworkImageSSL(address(QStringLiteral("welcome.png"))).load());
    const QImage second = awaitTask(NetworkImageSSL(address(QStringLiteral("welcome.png"))).load());

    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(5, 3));
    EXPECT_EQ(first.pixelColor(4, 2), QColor(250, 0, 0));
    EXPECT_EQ(first.devicePixelRatio(), 1.0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(NetworkImageFetchTest, LoadsStartedTogetherShareTheFetch)
{
    NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
    m_server.on("GET", QStringLiteral("/img/w.png"),
                FakeReply::raw(200, pngOf(sample()), "image/png"));

    // Both loads exist before either is awaited, so the second cannot rely on a finished picture
    // and has to join the running fetch.
    auto first = NetworkImageSSL(address(QStringLiteral("w.png"))).load();
    auto second = NetworkImageSSL(address(QStringLiteral("w.png"))).load();
    EXPECT_FALSE(awaitTask(std::move(first)).isNull());
    EXPECT_FALSE(awaitTask(std::move(second)).isNull());
    EXPECT_EQ(m_server.requests().size(), 1);
}

TEST_F(NetworkImageFetchTest, AServerOfAnUntrustedAuthorityGivesTheEmptyResult)
{
    // The reply is registered and would be a valid picture, but the authority is not added here.
    // The handshake fails first, so the server sees no request.
    m_server.on("GET", QStringLiteral("/img/w.png"),
                FakeReply::raw(200, pngOf(sample()), "image/png"));
    EXPECT_TRUE(awaitTask(NetworkImageSSL(address(QStringLiteral("w.png"))).load()).isNull());
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(NetworkImageFetchTest, FailuresGiveTheEmptyResultAndAreNotKept)
{
    NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
    m_server.on("GET", QStringLiteral("/img/missing.png"), FakeReply::emptyBody(404));
    m_server.on("GET", QStringLiteral("/img/text.png"),
                FakeReply::raw(200, "not a picture", "image/png"));

    // A port that was just free and is closed again: nothing listens there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unreachable =
        QStringLiteral("https://127.0.0.1:%1/img/w.png").arg(closed.serverPort());
    closed.close();

    // Covers five ways to fail: no listener, an HTTP error, a body that is not a picture despite
    // its type, text that is no address, and a scheme other than https.
    for (const QString &url :
         {unreachable, address(QStringLiteral("missing.png")), address(QStringLiteral("text.png")),
          QStringLiteral("not a url"), QStringLiteral("file:///etc/passwd")}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(awaitTask(NetworkImageSSL(url).load()).isNull());
    }
    // A second try asks again instead of keeping the failure.
    EXPECT_TRUE(awaitTask(NetworkImageSSL(address(QStringLiteral("missing.png"))).load()).isNull());
    // missing.png twice and text.png once. The other three addresses never reach this server.
    EXPECT_EQ(m_server.requests().size(), 3);
}

} // namespace
