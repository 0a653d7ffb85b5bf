#include "auth_service_fixture.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The token text the cloud sends, with an access token of our own payload
// (unsigned: the terminal reads it only for its expiry).
QString tokenText(const QString &payloadSegment, const QString &refreshToken,
                  const QString &refreshHash)
{
    Json json = Json::object();
    json["auth_token"] = base64Url(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') +
                         payloadSegment + QStringLiteral(".c2ln");
    json["refresh_token"] = refreshToken;
    json["refresh_hash"] = refreshHash;
    json["expires_in"] = 3600;
    json["token_type"] = "Bearer";
    return PosJson::dump(json);
}

class AuthTokenUpkeepTest : public AuthServiceFixture {
protected:
    struct Held {
        QString token;
        QString refreshToken;
        QString refreshHash;
        qint64 expiresAt = 0;
    };

    static Held held()
    {
        return {auth().token.value_or(QString()), auth().refreshToken.value_or(QString()),
                auth().refreshHash.value_or(QString()), qint64(auth().expiresAt.value_or(0))};
    }

    static qsizetype requestsTo(const QString &path) { return qsizetype(simRequests(path).size()); }

    // Requests started together, each with the headers the data layer builds.
    static QCoro::Task<QList<ApiResponse<QList<Json>>>> fireTogether(int count)
    {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        std::vector<QCoro::Task<ApiResponse<QList<Json>>>> started;
        for (int i = 0; i < count; ++i)
            started.push_back(cloud.listQueryAsync<Json>(QStringLiteral("datasync/paycons"),
                                                         LatestSearch(), &jsonRow));
        QList<ApiResponse<QList<Json>>> answers;
        for (auto &task : started)
            answers.append(co_await std::move(task));
        co_return answers;
    }
};

TEST_F(AuthTokenUpkeepTest, RequestsAtTheMarginShareOneRefreshAndAllCarryTheNewToken)
{
    ASSERT_TRUE(passwordLogin().isSuccess());
    const Held old = held();
    ASSERT_EQ(old.expiresAt, s_start.toSecsSinceEpoch() + 3600);

    // 300 s before expiry on the terminal; the simulator already past it, so
    // that a request with the old token would be turned away.
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(old.expiresAt, Qt::UTC);
    m_clock->setNow(expiry.addSecs(-300));
    setSimClock(expiry.addSecs(1));

    const QList<ApiResponse<QList<Json>>> answers = awaitTask(fireTogether(10));
    ASSERT_EQ(answers.size(), 10);
    for (const auto &answer : answers)
        EXPECT_TRUE(answer.isSuccess())
            << answer.code.toStdString() << " " << answer.message.toStdString();

    const Json requests = simRequests();
    ASSERT_EQ(requests.size(), 12u) << requests.dump(1); // log-in, refresh, ten requests
    EXPECT_EQ(PosJson::toQString(requests.at(1).at("path")), "/api/auth/refresh-token");
    for (size_t i = 2; i < requests.size(); ++i) {
        EXPECT_EQ(PosJson::toQString(requests.at(i).at("path")),
                  "/api/datasync/paycons/query-list");
        EXPECT_EQ(requests.at(i).at("status"), 200);
    }
    const Held renewed = held();
    EXPECT_NE(renewed.token, old.token);
    EXPECT_NE(renewed.refreshToken, old.refreshToken);
    EXPECT_EQ(renewed.expiresAt, expiry.addSecs(1).toSecsSinceEpoch() + 3600);
    EXPECT_EQ(auth().loginTime, m_clock->nowLocal());

    // The old pair was used up.
    TokenReq oldPair;
    oldPair.merchantID = sim().merchant();
    oldPair.deptCode = s_dept;
    oldPair.refreshToken = old.refreshToken;
    oldPair.refreshHash = old.refreshHash;
    oldPair.userCode = QStringLiteral("cashier1");
    const ApiResponse<LoginResp> reused = awaitTask(AuthAppService().cloudRefreshToken(oldPair));
    EXPECT_EQ(reused.code, "1001");
    EXPECT_EQ(requestsTo(QStringLiteral("/api/auth/refresh-token")), 2);
}

TEST_F(AuthTokenUpkeepTest, AFailedRenewalKeepsTheHeldTokenAndIsTriedAgainOnlyAfterAMinute)
{
    struct Case {
        const char *label;
        QString path;
        bool byPin;
    };
    for (const Case &c : {Case{"refresh", QStringLiteral("auth/refresh-token"), false},
                          Case{"re-verification", QStringLiteral("auth/user-verify"), true}}) {
        SCOPED_TRACE(c.label);
        AuthAppService().clearLoginInfo();
        CloudTokenRenewal::resetForTests();
        sim().resetDemo();
        setClocks(s_start);
        pullPeople();
        ASSERT_TRUE(passwordLogin().isSuccess());
        if (c.byPin)
            ASSERT_TRUE(pinLogin().isSuccess());
        else
            setClocks(QDateTime::fromSecsSinceEpoch(held().expiresAt - 200, Qt::UTC));
        const Held before = held();
        sim().admin("POST", QStringLiteral("faults"),
                    Json{{"method", "POST"},
                         {"path", c.path},
                         {"effect", "status"},
                         {"status", 503},
                         {"count", 0}});
        const QString path = QStringLiteral("/api/") + c.path;

        // The request goes ahead with what is held, the token kept whole.
        EXPECT_TRUE(cloudRequest().isSuccess());
        EXPECT_EQ(requestsTo(path), 1);
        EXPECT_EQ(held().token, before.token);
        EXPECT_EQ(held().refreshToken, before.refreshToken);
        EXPECT_EQ(held().refreshHash, before.refreshHash);
        EXPECT_TRUE(auth().logined);

        // Within the minute the cloud is not asked again.
        m_clock->advance(59'999);
        EXPECT_TRUE(cloudRequest().isSuccess());
        EXPECT_EQ(requestsTo(path), 1);
        m_clock->advance(1);
        EXPECT_TRUE(cloudRequest().isSuccess());
        EXPECT_EQ(requestsTo(path), 2);

        // Back online, the next try after the wait renews.
        sim().admin("DELETE", QStringLiteral("faults"));
        m_clock->advance(60'000);
        setSimClock(m_clock->nowUtc());
        EXPECT_TRUE(cloudRequest().isSuccess());
        EXPECT_EQ(requestsTo(path), 3);
        EXPECT_TRUE(auth().tokenReady());
        EXPECT_NE(held().token, before.token);
    }
}

TEST_F(AuthTokenUpkeepTest, TheHookRefreshesFrom300SecondsBeforeExpiryAndNeverWithoutOne)
{
    const qint64 now = s_start.toSecsSinceEpoch();
    // A payload text whose URL-safe Base64 holds both "-" and "_".
    QString urlSafe;
    for (int pad = 0; pad < 12 && urlSafe.isEmpty(); ++pad) {
        const QByteArray payload = QByteArray(R"({"sub":"cashier1","n":")") + QByteArray(pad, 'x') +
                                   QByteArray(R"(~~~???>>>","exp":)") +
                                   QByteArray::number(now + 299) + '}';
        const QString segment = base64Url(payload);
        if (segment.contains(QLatin1Char('-')) && segment.contains(QLatin1Char('_')))
            urlSafe = segment;
    }
    ASSERT_FALSE(urlSafe.isEmpty());

    struct Case {
        const char *label;
        QString payloadSegment;
        bool refreshes;
    };
    const std::vector<Case> cases{
        {"exactly 300 s ahead", base64Url(R"({"exp":)" + QByteArray::number(now + 300) + '}'),
         true},
        {"301 s ahead", base64Url(R"({"exp":)" + QByteArray::number(now + 301) + '}'), false},
        {"no expiry", base64Url(R"({"sub":"cashier1"})"), false},
        {"URL-safe payload 299 s ahead", urlSafe, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        AuthAppService().clearLoginInfo();
        ASSERT_TRUE(passwordLogin().isSuccess());
        const Held real = held();
        auth().setToken(tokenText(c.payloadSegment, real.refreshToken, real.refreshHash));
        const qsizetype before = requestsTo(QStringLiteral("/api/auth/refresh-token"));

        const ApiResponse<bool> answer = awaitTask(AuthAppService().resetCloudToken());
        EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(answer.data, true);
        EXPECT_EQ(requestsTo(QStringLiteral("/api/auth/refresh-token")) - before,
                  c.refreshes ? 1 : 0);
        EXPECT_EQ(held().expiresAt == now + 3600, c.refreshes);
    }
}

} // namespace
