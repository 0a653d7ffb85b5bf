/*
 * Checks that a fetch over TLS succeeds only if the certificate's issuer is trusted and its host
 * name fits. Each test issues a certificate, serves m_secure with it, may add the authority to the
 * trusted list, and then fetches. A refusal comes back as an answer with code 10001, and the fake
 * cloud must have recorded no request.
 */
#include "rest_provider_fixture.h"

#include "support/await_task.h"
#include "support/test_certificates.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fake cloud behind TLS whose certificate comes from a test authority.
class RestTlsTest : public RestProviderFixture {
protected:
    void SetUp() override
    {
        RestProviderFixture::SetUp();
        m_certificates = std::make_unique<TestCertificates>(root());
    }

    void serveAs(const TestCertificates::Identity &identity)
    {
        ASSERT_TRUE(m_secure.startTls(identity.certificate, identity.key));
        // Replaces the plain cloud's address that the base SetUp stored, so fetch() talks to
        // m_secure.
        m_options->cloudServerAddress = m_secure.baseUrl();
    }

    ApiResponse<Json> fetch()
    {
        return awaitTask(RestfulDataProvider().getOneAsync<Json>("gy-user", "1", identity));
    }

    std::unique_ptr<TestCertificates> m_certificates;
    FakeCloud m_secure;
};

TEST_F(RestTlsTest, AnUntrustedAuthorityIsRefusedBeforeAnyRequestIsSent)
{
    serveAs(m_certificates->issueServer(QStringLiteral("cloud")));
    const auto answer = fetch();
    EXPECT_EQ(answer.code, "10001");
    // Both kinds of refusal carry code 10001, so only the message tells an unknown issuer from a
    // wrong host name.
    EXPECT_TRUE(answer.message.contains(QLatin1String("issuer"), Qt::CaseInsensitive))
        << answer.message.toStdString();
    EXPECT_TRUE(m_secure.requests().isEmpty());
}

TEST_F(RestTlsTest, TheTestAuthorityAddedToTheTrustedListIsAccepted)
{
    serveAs(m_certificates->issueServer(QStringLiteral("cloud")));
    NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
    const auto answer = fetch();
    EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    ASSERT_EQ(m_secure.requests().size(), 1);
    EXPECT_EQ(m_secure.lastRequest().path, QStringLiteral("/api/gy-user/1"));
}

TEST_F(RestTlsTest, ACertificateForAnotherHostIsRefused)
{
    serveAs(m_certificates->issueServer(QStringLiteral("elsewhere"),
                                        {QStringLiteral("DNS:elsewhere.test")}));
    // With the authority trusted, the host name is the one thing left to refuse.
    NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
    const auto answer = fetch();
    EXPECT_EQ(answer.code, "10001");
    EXPECT_TRUE(answer.message.contains(QLatin1String("host name"), Qt::CaseInsensitive))
        << answer.message.toStdString();
    EXPECT_TRUE(m_secure.requests().isEmpty());
}

} // namespace
