#include "rest_provider_fixture.h"

#include "common/logging/log_redaction.h"
#include "support/await_task.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

using Headers = RequestHeaders;

class DataHeaderTest : public RestProviderFixture {};

TEST_F(DataHeaderTest, WithoutTokenTheMerchantAndBranchAreSent)
{
    m_options->merchantID = QStringLiteral("M-9");
    m_options->deptCode = QStringLiteral("D-3");
    m_options->deviceSettings.acceptLanguage = QStringLiteral("ja");
    const Headers expected = {
        {"Content-Type", "application/json;charset=utf-8"},
        {"Accept-Language", "ja"},
        {"MerchantId", "M-9"},
        {"BranchId", "D-3"},
        {"SystemCode", "1016"},
    };
    EXPECT_EQ(DataHeader::defaultHeaders(), expected);

    m_options->merchantID.reset();
    m_options->deptCode.reset();
    m_options->authSettings.token.reset();
    const Headers blank = {
        {"Content-Type", "application/json;charset=utf-8"},
        {"Accept-Language", "en"},
        {"MerchantId", ""},
        {"BranchId", ""},
        {"SystemCode", "1016"},
    };
    m_options->deviceSettings.acceptLanguage = QStringLiteral("en");
    EXPECT_EQ(DataHeader::defaultHeaders(), blank);
}

TEST_F(DataHeaderTest, WithATokenTheBearerTokenReplacesMerchantAndBranch)
{
    m_options->merchantID = QStringLiteral("M-9");
    m_options->deptCode = QStringLiteral("D-3");
    m_options->authSettings.token = QStringLiteral("eyJ.abc.def");
    const Headers expected = {
        {"Content-Type", "application/json;charset=utf-8"},
        {"Accept-Language", "en"},
        {"Authorization", "Bearer eyJ.abc.def"},
        {"token", "eyJ.abc.def"},
        {"ProviderType", "cloud"},
        {"SystemCode", "1016"},
    };
    EXPECT_EQ(DataHeader::defaultHeaders(ProviderTypes::cloud), expected);
}

TEST_F(DataHeaderTest, TheProviderTypeHeaderCarriesTheMemberName)
{
    const QList<std::pair<ProviderTypes, QString>> cases = {
        {ProviderTypes::config, "config"}, {ProviderTypes::local, "local"},
        {ProviderTypes::remote, "remote"}, {ProviderTypes::cloud, "cloud"},
        {ProviderTypes::gantro, "gantro"},
    };
    for (const auto &[type, name] : cases) {
        const Headers headers = DataHeader::defaultHeaders(type);
        EXPECT_TRUE(headers.contains(std::pair<QString, QString>("ProviderType", name)))
            << name.toStdString();
    }
    for (const auto &entry : DataHeader::defaultHeaders())
        EXPECT_NE(entry.first, "ProviderType");
}

TEST_F(DataHeaderTest, TheBaseAddressFollowsTheServerNodeSetting)
{
    m_options->cloudServerAddress = QStringLiteral("https://cloud.test");
    m_options->serverNodeAddress = QStringLiteral("http://192.168.1.20:19527");
    m_options->gantroServerAddress = QStringLiteral("https://gantro.test");
    struct Case {
        bool connectToServerNode;
        ProviderTypes type;
        QString expected;
    };
    const QList<Case> cases = {
        {true, ProviderTypes::cloud, "https://cloud.test"},
        {true, ProviderTypes::remote, "http://192.168.1.20:19527"},
        {true, ProviderTypes::config, "http://192.168.1.20:19527"},
        {true, ProviderTypes::local, "http://192.168.1.20:19527"},
        {true, ProviderTypes::gantro, "https://gantro.test"},
        {false, ProviderTypes::cloud, "https://cloud.test"},
        {false, ProviderTypes::remote, "https://cloud.test"},
        {false, ProviderTypes::config, "https://cloud.test"},
        {false, ProviderTypes::local, "https://cloud.test"},
        {false, ProviderTypes::gantro, "https://gantro.test"},
    };
    for (const Case &c : cases) {
        m_options->deviceSettings.connectToServerNode = c.connectToServerNode;
        EXPECT_EQ(DataHeader::getBaseUrl(c.type), c.expected)
            << c.connectToServerNode << " " << providerTypeName(c.type).toStdString();
    }

    m_options->serverNodeAddress.clear();
    m_options->deviceSettings.connectToServerNode = true;
    EXPECT_EQ(DataHeader::getBaseUrl(ProviderTypes::remote), QString());
}

// A token renewal that takes a while, as a cloud round trip would.
QCoro::Task<> renewAfter(qint64 delayMs, InfrastructureOptions *options, int *calls)
{
    ++*calls;
    co_await clockDelay(delayMs);
    options->authSettings.token = QStringLiteral("renewed");
}

TEST_F(DataHeaderTest, TheRenewalHookIsAwaitedBeforeTheHeadersWhileLoggedIn)
{
    ScopedFakeClock clock;
    int calls = 0;
    DataHeader::beforeBuildHeaders = [this, &calls] {
        return renewAfter(500, m_options.get(), &calls);
    };
    m_options->authSettings.token = QStringLiteral("stale");
    m_options->authSettings.logined = true;

    auto task = DataHeader::buildHeaders(ProviderTypes::cloud);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(task.isReady());
    clock->advance(500);
    ASSERT_TRUE(task.isReady());
    const Headers headers = awaitTask(std::move(task));
    EXPECT_TRUE(headers.contains(std::pair<QString, QString>("token", "renewed")));
}

TEST_F(DataHeaderTest, TheRenewalHookIsNotRunWhileLoggedOut)
{
    int calls = 0;
    DataHeader::beforeBuildHeaders = [this, &calls] {
        return renewAfter(0, m_options.get(), &calls);
    };
    m_options->authSettings.logined = false;
    m_options->authSettings.token = QStringLiteral("kept");

    const Headers headers = awaitTask(DataHeader::buildHeaders(ProviderTypes::cloud));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(headers.contains(std::pair<QString, QString>("token", "kept")));

    DataHeader::beforeBuildHeaders = nullptr;
    m_options->authSettings.logined = true;
    EXPECT_EQ(awaitTask(DataHeader::buildHeaders(ProviderTypes::cloud)), headers);
}

QCoro::Task<> failingRenewal()
{
    throw PosError(QStringLiteral("renewal exploded"));
    co_return;
}

TEST_F(DataHeaderTest, AFailureOfTheHookReachesTheOperation)
{
    DataHeader::beforeBuildHeaders = failingRenewal;
    m_options->authSettings.logined = true;
    try {
        (void)awaitTask(RestfulDataProvider().getOneAsync<Json>("gy-user", "1", identity));
        FAIL() << "no failure";
    } catch (const PosError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("renewal exploded"));
    }
    EXPECT_TRUE(m_cloud.requests().isEmpty());
}

TEST_F(DataHeaderTest, EveryRequestOfALoggedInTerminalCarriesTheRenewedToken)
{
    int calls = 0;
    DataHeader::beforeBuildHeaders = [this, &calls] {
        return renewAfter(0, m_options.get(), &calls);
    };
    m_options->authSettings.logined = true;

    const auto first = awaitTask(RestfulDataProvider().getOneAsync<Json>("gy-user", "1", identity));
    const auto second = awaitTask(
        RestfulDataProvider(ProviderTypes::cloud).listAllAsync<Json>("gy-user", identity));
    EXPECT_TRUE(first.isSuccess());
    EXPECT_TRUE(second.isSuccess());
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(m_cloud.requests().size(), 2);
    for (const RecordedRequest &request : m_cloud.requests()) {
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer renewed"));
        EXPECT_FALSE(request.header("MerchantId"));
    }
    EXPECT_EQ(m_cloud.requests()[1].header("ProviderType"), QByteArray("cloud"));

    // Caller headers skip the builder and so the hook.
    const auto passedOn = awaitTask(RestfulDataProvider().getOneAsync<Json>(
        "gy-user", "1", identity, Headers{{"X-Forwarded", "1"}}));
    EXPECT_TRUE(passedOn.isSuccess());
    EXPECT_EQ(calls, 2);
}

TEST_F(DataHeaderTest, TheNodeIsKnownByHostAndPortAndGetsTheCredentialAndShopHeaders)
{
    m_options->serverNodeAddress = QStringLiteral("https://192.168.1.20:19527");
    const struct {
        const char *url;
        bool node;
    } cases[] = {
        {"https://192.168.1.20:19527/api/x", true},
        {"http://192.168.1.20:19527/Status/Version", true},
        {"https://192.168.1.20:19528/api/x", false},
        {"https://192.168.1.21:19527/api/x", false},
        {"https://192.168.1.20/api/x", false},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(DataHeader::targetsServerNode(QUrl(QString::fromLatin1(testCase.url))),
                  testCase.node)
            << testCase.url;
    m_options->serverNodeAddress.clear();
    EXPECT_FALSE(DataHeader::targetsServerNode(QUrl(QStringLiteral("https://192.168.1.20:19527"))));

    m_options->merchantID = QStringLiteral("M-9");
    m_options->deptCode = QStringLiteral("D-3");
    m_options->remoteAccessSettings.nodeCredential = QStringLiteral("shop-secret");
    const QString credential = LogRedaction::nodeCredentialHeader;
    const Headers withToken = {{"Authorization", "Bearer t"}, {"x-node-credential", "forged"}};
    const Headers expected = {{"Authorization", "Bearer t"},
                              {"MerchantId", "M-9"},
                              {"BranchId", "D-3"},
                              {credential, "shop-secret"}};
    EXPECT_EQ(DataHeader::serverNodeHeaders(withToken), expected);
    const Headers relayed = {{"MerchantId", "M-1"}, {credential, "shop-secret"}};
    EXPECT_EQ(DataHeader::withoutNodeCredential(relayed), (Headers{{"MerchantId", "M-1"}}));
}

} // namespace
