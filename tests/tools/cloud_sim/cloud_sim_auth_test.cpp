/*
 * Checks how the simulator logs users in, verifies them, renews tokens and changes PINs, mostly by
 * way of the client the terminal uses. The fixture puts the demo data back and selects D001 before
 * each test; logIn then stores the returned token in the shared options, where later client calls
 * and the expiry and refresh checks find it. Tests about time move the simulator's clock through
 * its admin route instead of waiting. Where headers or the raw HTTP status matter, the request
 * goes straight to the simulator without the client.
 */
#include "cloud_sim_test_support.h"

#include "data/basic/dept_user_brief.h"
#include "utils/time/time_text.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// The simulator is shared and the tests change its clock, PINs and tokens, so each test begins
// with a reset and relies on nothing an earlier one left.
class CloudSimAuthTest : public CloudSimFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since useDepartment changes the options the client works
        // with.
        CloudSimFixture::SetUp();
        sim().resetDemo();
        useDepartment(QStringLiteral("D001"));
    }

    // One body serves both auth/login and auth/user-verify. With byPin 0 the secret is sent as a
    // password, with 1 as a PIN. getToken stays null, so a test that wants a token from a
    // verification has to set it.
    Json loginReq(const Json &user, const QString &secret, int byPin = 0)
    {
        return Json{{"merchantID", sim().merchant()},
                    {"deptCode", "D001"},
                    {"userCode", user.at("userCode")},
                    {"password", secret},
                    {"deviceId", nullptr},
                    {"application", "POS"},
                    {"byPin", byPin},
                    {"getToken", nullptr},
                    {"machineCode", "M1"},
                    {"remark", nullptr},
                    {"personCode", nullptr}};
    }

    // Logs in and stores the token as the login service does.
    Json logIn()
    {
        const Json user = demoUser(QStringLiteral("D001"));
        const auto response = postThroughClient(
            QStringLiteral("auth/login"), loginReq(user, PosJson::toQString(user.at("password"))));
        // EXPECT rather than ASSERT, because gtest's fatal checks can't be used in a function that
        // returns a value. After a refusal without data, resp is an empty object and at("token")
        // throws, which ends the test there.
        EXPECT_EQ(response.code, QStringLiteral("1000")) << response.message.toStdString();
        const Json resp = response.data.value_or(Json::object());
        m_options->authSettings.setToken(PosJson::toQString(resp.at("token")));
        return resp;
    }

    // The stored form of a secret: Base64 of the SHA-1 over secret, user code and salt, in that
    // order. Spaces around the user code are dropped but those in the secret count. The 20 hash
    // bytes give 28 characters.
    QString encodePassword(const QString &userCode, const QString &password)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(
                (password + userCode.trimmed() + sim().passwordSalt()).toUtf8(),
                QCryptographicHash::Sha1)
                .toBase64());
    }
};

TEST_F(CloudSimAuthTest, ALogInGivesATokenWhoseExpiryTheTerminalDecodes)
{
    // With the clock set before the log-in, the expiry can be compared to the second: 10:00 UTC
    // plus 3600 seconds is 11:00 UTC.
    sim().admin("POST", QStringLiteral("clock"), Json{{"set", "2024-05-01T10:00:00.000Z"}});
    const qint64 now = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    const Json resp = logIn();
    EXPECT_TRUE(resp.at("token").is_string());
    // The token field is a string that itself holds JSON, so it needs a second parse before
    // auth_token can be read.
    const Json token = PosJson::parse(PosJson::toQString(resp.at("token")));
    const QList<QByteArray> parts = token.at("auth_token").get<QByteArray>().split('.');
    // Fatal, since parts[1] is read next. The three parts are the header, payload and signature of
    // a JWT, whose payload is in the URL-safe Base64 alphabet.
    ASSERT_EQ(parts.size(), 3);
    const Json payload =
        PosJson::parse(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding));
    for (const char *claim : {"exp", "iat", "nbf", "sub", "mid", "bid", "name"})
        EXPECT_TRUE(payload.contains(claim)) << claim;
    EXPECT_EQ(payload.at("bid"), Json("D001"));
    ASSERT_TRUE(m_options->authSettings.expiresAt);
    // setToken worked out expiresAt on the terminal's side; it must agree with the exp claim
    // inside the token.
    EXPECT_EQ(qint64(*m_options->authSettings.expiresAt), payload.at("exp").get<qint64>());
    EXPECT_EQ(payload.at("exp").get<qint64>(), now + 3600);
    // With the token the client sends a bearer header, which the simulator takes.
    const auto users = listThroughClient(QStringLiteral("datasync/dept-users"), Json::object(),
                                         readWith<DeptUserBrief>());
    EXPECT_EQ(users.code, QStringLiteral("1000")) << users.message.toStdString();
}

TEST_F(CloudSimAuthTest, RefusedCredentialsAnswer1001)
{
    const Json user = demoUser(QStringLiteral("D001"));
    struct Case {
        const char *name;
        const char *resource;
        Json body;
    };
    // The password is right here, so the refusal can come from the department alone.
    Json otherDept = loginReq(user, PosJson::toQString(user.at("password")));
    otherDept["deptCode"] = "D002X";
    // Both routes must give the same code, whichever part of the credentials is wrong. The second
    // case sends a real PIN with byPin 0, so a PIN must not pass as a password.
    const Case cases[] = {
        {"wrong password", "auth/login", loginReq(user, QStringLiteral("not-the-password"))},
        {"PIN given as password", "auth/login", loginReq(user, PosJson::toQString(user.at("pin")))},
        {"unknown department", "auth/login", otherDept},
        {"wrong PIN", "auth/user-verify", loginReq(user, QStringLiteral("0000x"), 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = postThroughClient(QString::fromLatin1(c.resource), c.body);
        EXPECT_EQ(response.code, QStringLiteral("1001"));
        EXPECT_FALSE(response.message.isEmpty());
    }
}

TEST_F(CloudSimAuthTest, UserVerifyChecksThePinAndIssuesATokenOnlyWhenAsked)
{
    const Json user = demoUser(QStringLiteral("D001"));
    Json byPin = loginReq(user, PosJson::toQString(user.at("pin")), 1);
    const auto plain = postThroughClient(QStringLiteral("auth/user-verify"), byPin);
    ASSERT_EQ(plain.code, QStringLiteral("1000")) << plain.message.toStdString();
    // A verification that asked for no token still has the field, as an empty string and not null.
    EXPECT_EQ(plain.data->at("token"), Json(""));
    byPin["getToken"] = true;
    const auto withToken = postThroughClient(QStringLiteral("auth/user-verify"), byPin);
    ASSERT_EQ(withToken.code, QStringLiteral("1000"));
    // The token must be in the form setToken can read, as one from a log-in is.
    EXPECT_NO_THROW(
        m_options->authSettings.setToken(PosJson::toQString(withToken.data->at("token"))));
}

TEST_F(CloudSimAuthTest, AVerificationWithoutADepartmentFindsTheUserByThePassword)
{
    // A terminal not set up yet: no department in the request nor in its headers.
    useDepartment(QString());
    // The user belongs to D002 while no department is selected, so a match can't come from the
    // D001 chosen in SetUp.
    const Json d002 = demoUser(QStringLiteral("D002"), QStringLiteral("manager"));
    const struct {
        const char *name;
        QString secret;
        int byPin;
        const char *code;
    } cases[] = {
        {"D002's password", PosJson::toQString(d002.at("password")), 0, "1000"},
        {"a wrong password", QStringLiteral("not-the-password"), 0, "1001"},
        {"a PIN names no department", PosJson::toQString(d002.at("pin")), 1, "1001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json request = loginReq(d002, c.secret, c.byPin);
        // loginReq fills in D001, which would be the wrong department for this user; null leaves
        // the password as the means of finding the user.
        request["deptCode"] = nullptr;
        const auto response = postThroughClient(QStringLiteral("auth/user-verify"), request);
        EXPECT_EQ(response.code, QString::fromLatin1(c.code)) << response.message.toStdString();
    }
    // A log-in still names its department.
    Json login = loginReq(d002, PosJson::toQString(d002.at("password")));
    login["deptCode"] = nullptr;
    EXPECT_EQ(postThroughClient(QStringLiteral("auth/login"), login).code, QStringLiteral("1001"));
}

TEST_F(CloudSimAuthTest, AnExpiredTokenGets401WhichTheTerminalSeesAs10001)
{
    logIn();
    // The expiry is taken from the stored token, so the test holds for whatever lifetime the
    // simulator gives.
    const qint64 exp = qint64(*m_options->authSettings.expiresAt);
    // One second before the expiry the token is still taken, one second after it is refused. The
    // exact second of expiry is left open.
    sim().admin("POST", QStringLiteral("clock"),
                Json{{"set", TimeText::utcText(QDateTime::fromSecsSinceEpoch(exp - 1, Qt::UTC))}});
    EXPECT_EQ(listThroughClient(QStringLiteral("datasync/dept-users"), Json::object()).code,
              QStringLiteral("1000"));
    sim().admin("POST", QStringLiteral("clock"),
                Json{{"set", TimeText::utcText(QDateTime::fromSecsSinceEpoch(exp + 1, Qt::UTC))}});
    const auto expired = listThroughClient(QStringLiteral("datasync/dept-users"), Json::object());
    // The client reports its own code 10001 in place of the HTTP status 401.
    EXPECT_EQ(expired.code, QStringLiteral("10001"));
}

TEST_F(CloudSimAuthTest, WithoutATokenOnlyThisMerchantAndAKnownBranchPass)
{
    struct Case {
        const char *name;
        const char *merchant;
        const char *branch;
        int status;
    };
    // The last three rows each break one condition: the merchant, the branch, or the presence of
    // the headers.
    const Case cases[] = {
        {"this merchant", "TEST-MERCHANT", "D001", 200},
        {"another merchant", "OTHER", "D001", 401},
        {"unknown branch", "TEST-MERCHANT", "D999", 401},
        {"no headers", "", "", 401},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<QByteArray, QByteArray>> headers;
        // An empty merchant stands for a request with no headers at all, which differs from
        // sending them with empty values.
        if (*c.merchant)
            headers = {{"MerchantId", c.merchant}, {"BranchId", c.branch}};
        const auto reply = sim().request(
            "POST", QStringLiteral("/api/datasync/settlements/query-list"), "{}", headers);
        EXPECT_EQ(reply.status, c.status);
        // Refusals must carry a JSON body with a code too, not just the status.
        EXPECT_TRUE(reply.json().contains("code")) << reply.body.toStdString();
    }
    // The open routes need neither.
    EXPECT_EQ(sim().request("GET", QStringLiteral("/api/pub/dept-users/D001")).status, 200);
}

TEST_F(CloudSimAuthTest, ARefreshHandsOutANewPairAndRefusesTheOldOne)
{
    logIn();
    const Json user = demoUser(QStringLiteral("D001"));
    const auto refresh = [&](const QString &token, const QString &hash) {
        return postThroughClient(QStringLiteral("auth/refresh-token"),
                                 Json{{"merchantID", sim().merchant()},
                                      {"deptCode", "D001"},
                                      {"refreshToken", token},
                                      {"refreshHash", hash},
                                      {"userCode", user.at("userCode")},
                                      {"application", "POS"}});
    };
    // Copies, because setToken below replaces the stored pair and the old one is sent again
    // afterwards.
    const QString oldToken = *m_options->authSettings.refreshToken;
    const QString oldHash = *m_options->authSettings.refreshHash;
    const auto renewed = refresh(oldToken, oldHash);
    ASSERT_EQ(renewed.code, QStringLiteral("1000")) << renewed.message.toStdString();
    // The new pair has to be stored before the last check, which joins the new refresh token to a
    // wrong hash to show that the token alone is not enough.
    m_options->authSettings.setToken(PosJson::toQString(renewed.data->at("token")));
    EXPECT_NE(*m_options->authSettings.refreshToken, oldToken);
    EXPECT_EQ(refresh(oldToken, oldHash).code, QStringLiteral("1001"));
    EXPECT_EQ(refresh(*m_options->authSettings.refreshToken, QStringLiteral("wrong")).code,
              QStringLiteral("1001"));
}

TEST_F(CloudSimAuthTest, ANewPinReachesTheNextUsersPullInThePasswordForm)
{
    logIn();
    const Json user = demoUser(QStringLiteral("D001"));
    const QString userCode = PosJson::toQString(user.at("userCode"));
    // The mark is read before the clock moves on by a second, so the PIN change is later than the
    // mark and the pull from the mark finds it.
    const QString mark = PosJson::toQString(sim().admin("GET", QStringLiteral("clock")));
    sim().admin("POST", QStringLiteral("clock"), Json{{"advanceMs", 1000}});
    const auto set = postThroughClient(QStringLiteral("data/user-passcode"),
                                       Json{{"userCode", userCode}, {"passcode", "4821"}});
    ASSERT_EQ(set.code, QStringLiteral("1000")) << set.message.toStdString();
    EXPECT_EQ(set.data->at("result"), Json(true));
    const auto users = listThroughClient(QStringLiteral("datasync/dept-users"),
                                         Json{{"fromUpdateAt", mark}}, readWith<DeptUserBrief>());
    ASSERT_TRUE(users.data);
    // Exactly one row: users whose data did not change must stay out of the pull.
    ASSERT_EQ(users.data->size(), 1);
    // The pulled password field holds the new PIN, hashed with the user code and salt in the same
    // way as a password.
    EXPECT_EQ(users.data->first().at("password"),
              Json(encodePassword(userCode, QStringLiteral("4821"))));
}

TEST_F(CloudSimAuthTest, TheRequestLogAndTheConsoleHoldNoSecretInClear)
{
    const Json user = demoUser(QStringLiteral("D001"));
    const Json resp = logIn();
    // Log-in, PIN change and refresh together send or return each of the values searched for
    // below, so each had a chance to reach the log.
    const auto set =
        postThroughClient(QStringLiteral("data/user-passcode"),
                          Json{{"userCode", user.at("userCode")}, {"passcode", "7391"}});
    ASSERT_EQ(set.code, QStringLiteral("1000")) << set.message.toStdString();
    const Json token = PosJson::parse(PosJson::toQString(resp.at("token")));
    const auto refreshed = postThroughClient(QStringLiteral("auth/refresh-token"),
                                             Json{{"merchantID", sim().merchant()},
                                                  {"deptCode", "D001"},
                                                  {"refreshToken", token.at("refresh_token")},
                                                  {"refreshHash", token.at("refresh_hash")},
                                                  {"userCode", user.at("userCode")},
                                                  {"application", "POS"}});
    ASSERT_EQ(refreshed.code, QStringLiteral("1000")) << refreshed.message.toStdString();
    const QStringList secrets = {PosJson::toQString(user.at("password")), QStringLiteral("7391"),
                                 PosJson::toQString(token.at("auth_token")),
                                 PosJson::toQString(token.at("refresh_token")),
                                 PosJson::toQString(token.at("refresh_hash"))};
    const QByteArray log = PosJson::dumpUtf8(sim().admin("GET", QStringLiteral("requests")));
    const QByteArray console = sim().consoleOutput();
    // Guards the searches below: an empty log would hold no secret either and they would pass
    // without showing anything.
    EXPECT_TRUE(log.contains("auth/login"));
    for (const QString &secret : secrets) {
        EXPECT_FALSE(log.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(console.contains(secret.toUtf8())) << secret.toStdString();
    }
}

TEST_F(CloudSimAuthTest, TheProbeIsNotTakenForAServerNode)
{
    const auto reply = sim().request("GET", QStringLiteral("/Status/Version"));
    EXPECT_EQ(reply.status, 200);
    // The start of this text tells the simulator from a server node, whose answer would begin with
    // "App server".
    EXPECT_TRUE(reply.body.startsWith("Cloud simulator"));
    EXPECT_FALSE(reply.body.startsWith("App server"));
}

} // namespace
