/*
 * Covers how login settings take in a token text, decode its claim, judge expiry and permissions,
 * and forget the user again. The helpers build a token from a payload and wrap it in the JSON text
 * given to setToken, which stores the texts first and then replaces claim and expiry if the
 * payload can be read. Many tests therefore start from a known good token and check which parts a
 * bad one changes. Expiry depends on the current time, so those tests fix it with a fake clock.
 * The rest checks the claim and token records, the wiping of secrets and their masking in logs.
 */
#include "common/logging/log_redaction.h"
#include "config/infrastructure_auth_settings.h"
#include "config/jwt_token.h"
#include "data/common/record_fields.h"

#include "support/failure_of.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Token segments use the URL-safe alphabet and carry no "=" padding, so both options are needed.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An access token "header.payload.signature" whose payload segment is given
// as raw text; the signature is never checked.
QString accessTokenWithSegment(const QString &payloadSegment)
{
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') + payloadSegment +
           QStringLiteral(".c2lnbmF0dXJl");
}

// Takes raw bytes rather than Json, so that tests can also pack payloads that are not JSON or not
// valid UTF-8.
QString accessToken(const QByteArray &payload)
{
    return accessTokenWithSegment(base64Url(payload));
}

QString tokenText(const QString &authToken, const QString &refreshToken = QStringLiteral("rt-1"),
                  const QString &refreshHash = QStringLiteral("rh-1"))
{
    Json json = Json::object();
    json["auth_token"] = authToken;
    json["refresh_token"] = refreshToken;
    json["refresh_hash"] = refreshHash;
    // This lifetime is separate from the claim's "exp". The tests see expiresAt follow "exp"
    // alone, for example 2000 although 3600 stands here.
    json["expires_in"] = 3600;
    json["token_type"] = "Bearer";
    return PosJson::dump(json);
}

class AuthSettingsTest : public ::testing::Test {
protected:
    // A settings group holding a good token with exp 2000, as after a login.
    void loginWithGoodToken()
    {
        m_goodToken = accessToken(R"({"sub":"u-1","exp":2000})");
        m_auth.logined = true;
        m_auth.setToken(tokenText(m_goodToken, "rt-old", "rh-old"));
        // A failed ASSERT only leaves this helper; the calling test would go on.
        ASSERT_EQ(m_auth.expiresAt, 2000);
    }

    InfrastructureAuthSettings m_auth;
    QString m_goodToken;
};

TEST_F(AuthSettingsTest, PayloadSegmentsOf26_27And28CharactersAreDecoded)
{
    // These lengths cover the three valid remainders modulo 4. 26 lacks two padding characters, 27
    // lacks one and 28 lacks none.
    for (const int wanted : {26, 27, 28}) {
        SCOPED_TRACE(wanted);
        // Grow a text claim until the unpadded segment has the wanted length.
        QByteArray payload;
        QString segment;
        // Without filler the payload has 18 bytes, which encode to 24 characters. One, two or
        // three x's give 19, 20 or 21 bytes and so 26, 27 or 28 characters.
        for (QByteArray filler; filler.size() < 8; filler += 'x') {
            payload = R"({"iss":")" + filler + R"(","exp":1})";
            segment = base64Url(payload);
            if (segment.size() == wanted)
                break;
        }
        ASSERT_EQ(segment.size(), wanted);

        InfrastructureAuthSettings auth;
        auth.setToken(tokenText(accessTokenWithSegment(segment)));
        ASSERT_TRUE(auth.claim);
        // The text before the filler is 8 characters long, so the expected value runs from there
        // to the first quote followed by a comma.
        EXPECT_EQ(auth.claim->iss, QString::fromLatin1(payload.mid(8, payload.indexOf("\",") - 8)));
        EXPECT_EQ(auth.expiresAt, 1);
    }
}

TEST(ParseBase64WithoutPadding, TakesBothAlphabetsAndRejectsBrokenSegments)
{
    // 0xfb 0xff 0xbf encodes as "+/+/" in the standard alphabet, "-_-_" URL-safe.
    const QByteArray bytes("\xfb\xff\xbf", 3);
    EXPECT_EQ(InfrastructureAuthSettings::parseBase64WithoutPadding("-_-_"), bytes);
    EXPECT_EQ(InfrastructureAuthSettings::parseBase64WithoutPadding("+/+/"), bytes);
    // Two characters carry one byte and three carry two, so the absent padding has to be worked
    // out from the length.
    EXPECT_EQ(InfrastructureAuthSettings::parseBase64WithoutPadding("YQ"), QByteArray("a"));
    EXPECT_EQ(InfrastructureAuthSettings::parseBase64WithoutPadding("YWI"), QByteArray("ab"));
    EXPECT_EQ(InfrastructureAuthSettings::parseBase64WithoutPadding(""), QByteArray());

    // The first text has 5 characters, and the single one left over holds 6 bits, too few for a
    // byte. The others have a valid length but contain a foreign character or an "=" in the
    // middle.
    for (const char *broken : {"YWJjZ", "YW*i", "YW i", "Y=Jj", "YWé"}) {
        SCOPED_TRACE(broken);
        // failureOf answers "no failure" when nothing is thrown, so any other text means the
        // segment was rejected.
        EXPECT_NE(failureOf([&] {
                      InfrastructureAuthSettings::parseBase64WithoutPadding(
                          QString::fromUtf8(broken));
                  }),
                  "no failure");
    }
}

TEST(ClaimReading, ClaimTypeKeysDecideOverShortKeysEvenWhenNull)
{
    struct Case {
        const char *label;
        Json payload;
        std::optional<QString> name;
        std::optional<QString> id;
        std::optional<QString> role;
    };
    const QString givenName = Claim::givenNameClaimType;
    const QString role = Claim::roleClaimType;
    // In the second case the role claim type fills both id and role, so id is "cashier" and the
    // short "7" is ignored. In the third the long keys are present but null, which still blocks
    // the short ones: "Short" and "7" are not used as a fallback.
    const std::vector<Case> cases = {
        {"short keys only", Json{{"name", "Ann"}, {"id", "7"}, {"role", "admin"}},
         QStringLiteral("Ann"), QStringLiteral("7"), QStringLiteral("admin")},
        {"claim types and short keys",
         Json{{givenName.toStdString(), "Given"},
              {"name", "Short"},
              {role.toStdString(), "cashier"},
              {"id", "7"},
              {"role", "admin"}},
         QStringLiteral("Given"), QStringLiteral("cashier"), QStringLiteral("cashier")},
        {"claim types holding null",
         Json{{givenName.toStdString(), nullptr},
              {"name", "Short"},
              {role.toStdString(), nullptr},
              {"id", "7"}},
         std::nullopt, std::nullopt, std::nullopt},
        {"nothing", Json::object(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Claim claim = Claim::fromJson(c.payload);
        EXPECT_EQ(claim.name, c.name);
        EXPECT_EQ(claim.id, c.id);
        EXPECT_EQ(claim.role, c.role);
    }

    // The short key is not read when the claim type is present.
    EXPECT_EQ(failureOf([&] {
                  // The number 5 would fail if it were read as a name, so success proves that the
                  // short key is skipped.
                  Claim::fromJson(Json{{givenName.toStdString(), "Given"}, {"name", 5}});
              }),
              "no failure");
    // A value of the wrong kind under the claim type itself does fail.
    EXPECT_NE(failureOf([&] { Claim::fromJson(Json{{role.toStdString(), 5}}); }), "no failure");
}

TEST(ClaimWriting, WritesTheTwelveKeysInOrderWithNulls)
{
    Claim claim;
    claim.name = QStringLiteral("Ann");
    // The expiry is a floating-point number, so 1000 is written as 1000.0 below. Unset members are
    // written as null rather than left out.
    claim.exp = 1000;
    EXPECT_EQ(PosJson::dump(claim.toJson()),
              R"({"sub":null,"jti":null,"iat":null,"name":"Ann","id":null,"mid":null,)"
              R"("bid":null,"role":null,"nbf":null,"iss":null,"exp":1000.0,"aud":null})");
}

TEST(JwtTokenRecord, ReadsAndWritesTheFiveKeysInOrder)
{
    // The keys are given in another order and two are absent. The output still has all five in the
    // record's own order.
    const JwtToken token = JwtToken::fromJson(
        Json{{"token_type", "Bearer"}, {"auth_token", "a.b.c"}, {"expires_in", 60}});
    EXPECT_EQ(PosJson::dump(token.toJson()),
              R"({"auth_token":"a.b.c","refresh_token":null,"refresh_hash":null,)"
              R"("expires_in":60.0,"token_type":"Bearer"})");
}

TEST_F(AuthSettingsTest, StoresTheTokenTextsAndTheDecodedClaim)
{
    const QString access = accessToken(R"({"sub":"u-1","mid":"m-1","exp":1700000000,"aud":"pos"})");
    m_auth.setToken(tokenText(access, "rt-1", "rh-1"));
    EXPECT_EQ(m_auth.token, access);
    EXPECT_EQ(m_auth.refreshToken, "rt-1");
    EXPECT_EQ(m_auth.refreshHash, "rh-1");
    EXPECT_EQ(m_auth.expiresAt, 1700000000);
    ASSERT_TRUE(m_auth.claim);
    EXPECT_EQ(m_auth.claim->sub, "u-1");
    EXPECT_EQ(m_auth.claim->mid, "m-1");
    EXPECT_TRUE(m_auth.tokenReady());
}

TEST_F(AuthSettingsTest, EmptyTokenAfterLoginForgetsEverything)
{
    // At second 5000 a token with exp 2000 has expired. tokenExpire is thus true before clearing,
    // and a later false proves that the expiry was forgotten.
    ScopedFakeClock clock(QDateTime::fromSecsSinceEpoch(5000, Qt::UTC));
    loginWithGoodToken();
    ASSERT_TRUE(m_auth.tokenExpire()); // exp 2000 lies in the past
    // An empty text and no value at all must act alike. The login is repeated in the loop because
    // each pass wipes it.
    for (const std::optional<QString> &empty :
         {std::optional<QString>(QString()), std::optional<QString>()}) {
        loginWithGoodToken();
        m_auth.setToken(empty);
        EXPECT_FALSE(m_auth.tokenReady());
        EXPECT_FALSE(m_auth.tokenExpire());
        EXPECT_FALSE(m_auth.token);
        EXPECT_FALSE(m_auth.refreshToken);
        EXPECT_FALSE(m_auth.refreshHash);
        EXPECT_FALSE(m_auth.expiresAt);
        EXPECT_FALSE(m_auth.claim);
    }
}

TEST_F(AuthSettingsTest, BrokenAccessTokenKeepsTheOldClaimButTakesTheNewTexts)
{
    struct Case {
        const char *label;
        QString access;
    };
    // Each entry breaks a different step: splitting at the dots, the segment length (13
    // characters, 4*3+1), the alphabet, the JSON, its shape, its encoding, and the kind of a
    // claim.
    const std::vector<Case> cases = {
        {"one part", QStringLiteral("onlyonepart")},
        {"segment of 4n+1 characters", accessTokenWithSegment("eyJleHAiOjF9Z")},
        {"character outside both alphabets", accessTokenWithSegment("eyJl*HAiOjF9")},
        {"payload not JSON", accessToken("not json at all")},
        {"payload a JSON list", accessToken("[1,2]")},
        {"payload not UTF-8", accessToken(QByteArray("{\"sub\":\"\xff\xfe\"}"))},
        {"claim of the wrong kind", accessToken(R"({"exp":"soon"})")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Restores the old claim and expiry, so each case shows what a single failure leaves
        // behind.
        loginWithGoodToken();
        const std::string failure =
            failureOf([&] { m_auth.setToken(tokenText(c.access, "rt-new", "rh-new")); });
        EXPECT_NE(failure, "no failure");
        // The failure text may be logged by the caller: it never quotes the token.
        EXPECT_EQ(failure.find(c.access.toStdString()), std::string::npos) << failure;
        EXPECT_EQ(failure.find("rt-new"), std::string::npos) << failure;
        // The texts come from the new token while expiry and claim still come from the old one.
        // After such a failure the two halves do not belong together, and a caller must not take
        // the claim as describing the token.
        EXPECT_EQ(m_auth.token, c.access);
        EXPECT_EQ(m_auth.refreshToken, "rt-new");
        EXPECT_EQ(m_auth.refreshHash, "rh-new");
        EXPECT_EQ(m_auth.expiresAt, 2000);
        ASSERT_TRUE(m_auth.claim);
        EXPECT_EQ(m_auth.claim->sub, "u-1");
    }
}

TEST_F(AuthSettingsTest, BrokenTokenTextLeavesEverythingAndMissingAuthTokenClearsIt)
{
    // These fail while the outer text is being read, before anything is stored, so token, refresh
    // token and expiry keep their old values.
    for (const char *broken : {"not json", "[1]", R"({"auth_token":5})"}) {
        SCOPED_TRACE(broken);
        loginWithGoodToken();
        const std::string failure = failureOf([&] { m_auth.setToken(QString::fromUtf8(broken)); });
        EXPECT_NE(failure, "no failure");
        EXPECT_EQ(m_auth.token, m_goodToken);
        EXPECT_EQ(m_auth.refreshToken, "rt-old");
        EXPECT_EQ(m_auth.expiresAt, 2000);
    }

    loginWithGoodToken();
    // A missing auth_token counts as null, so this text does get stored: the token and the absent
    // refresh hash are cleared and "rt-2" is taken. The call still reports a failure, and the old
    // expiry of 2000 remains.
    EXPECT_NE(failureOf([&] { m_auth.setToken(R"({"refresh_token":"rt-2"})"); }), "no failure");
    EXPECT_FALSE(m_auth.token);
    EXPECT_FALSE(m_auth.tokenReady());
    EXPECT_EQ(m_auth.refreshToken, "rt-2");
    EXPECT_FALSE(m_auth.refreshHash);
    EXPECT_EQ(m_auth.expiresAt, 2000);
}

TEST(TokenExpire, FlipsExactly300SecondsBeforeExp)
{
    // 301 seconds before the expiry of 1000000. One millisecond short of 999700 the token still
    // counts as good; at 999700, with exactly 300 seconds left, it counts as expired.
    ScopedFakeClock clock(QDateTime::fromSecsSinceEpoch(999699, Qt::UTC));
    InfrastructureAuthSettings auth;
    EXPECT_FALSE(auth.tokenExpire()); // no expiry held
    auth.setToken(tokenText(accessToken(R"({"exp":1000000})")));
    ASSERT_EQ(auth.expiresAt, 1000000);

    EXPECT_FALSE(auth.tokenExpire());
    clock->setNow(QDateTime::fromMSecsSinceEpoch(999699999, Qt::UTC));
    EXPECT_FALSE(auth.tokenExpire());
    clock->setNow(QDateTime::fromSecsSinceEpoch(999700, Qt::UTC));
    EXPECT_TRUE(auth.tokenExpire());
    clock->setNow(QDateTime::fromSecsSinceEpoch(1000001, Qt::UTC));
    EXPECT_TRUE(auth.tokenExpire());

    // Comparisons with NaN are false, so an expiry that is not a number is never reported as
    // reached.
    auth.expiresAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(auth.tokenExpire());
}

TEST(InPermission, MatchesExactlyAndIsFalseWithoutAList)
{
    InfrastructureAuthSettings auth;
    EXPECT_FALSE(auth.inPermission("POS_SALE"));
    EXPECT_TRUE(auth.notInPermission("POS_SALE"));

    // An empty list differs from no list, yet neither grants anything, not even for an empty code.
    auth.userFunctions = QStringList();
    EXPECT_FALSE(auth.inPermission(""));

    // Codes are compared as they stand: letter case and a leading blank matter, and the beginning
    // of a held code is not enough.
    auth.userFunctions = QStringList{"pos_sale", "POS_VOID"};
    struct Case {
        const char *code;
        bool held;
    };
    for (const Case c : {Case{"POS_SALE", false}, Case{"pos_sale", true}, Case{"POS_VOID", true},
                         Case{" POS_VOID", false}, Case{"POS", false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(auth.inPermission(c.code), c.held);
        EXPECT_EQ(auth.notInPermission(c.code), !c.held);
    }
}

TEST(IsLogined, AsksTheApplicationsTest)
{
    InfrastructureAuthSettings auth;
    // The stored flag alone does not count as a login; without a loginCheck the answer is false.
    auth.logined = true;
    EXPECT_FALSE(auth.isLogined());
    bool loggedIn = true;
    // The function captures the flag by reference, so the change below shows that it is asked
    // again on each call.
    auth.loginCheck = [&] { return loggedIn; };
    EXPECT_TRUE(auth.isLogined());
    loggedIn = false;
    EXPECT_FALSE(auth.isLogined());
}

TEST_F(AuthSettingsTest, ClearLoginInfoForgetsTheUserButKeepsThePerson)
{
    loginWithGoodToken();
    m_auth.loginTime = QDateTime::fromSecsSinceEpoch(100);
    m_auth.userCode = QStringLiteral("u01");
    m_auth.userName = QStringLiteral("Ann");
    m_auth.password.set(QStringLiteral("pw-1234"));
    m_auth.personCode = QStringLiteral("p01");
    m_auth.personName = QStringLiteral("Ann Smith");
    m_auth.userFunctions = QStringList{"POS_SALE"};
    // Clearing leaves this function in place. That is why isLogined is still true at the end
    // although the logined flag is false.
    m_auth.loginCheck = [] { return true; };

    m_auth.clearLoginInfo();

    EXPECT_FALSE(m_auth.logined);
    EXPECT_FALSE(m_auth.loginTime);
    EXPECT_FALSE(m_auth.userCode);
    EXPECT_FALSE(m_auth.userName);
    EXPECT_TRUE(m_auth.password.isEmpty());
    EXPECT_EQ(m_auth.password.reveal(), QString());
    EXPECT_FALSE(m_auth.tokenReady());
    EXPECT_FALSE(m_auth.refreshToken);
    EXPECT_FALSE(m_auth.claim);
    EXPECT_FALSE(m_auth.expiresAt);
    EXPECT_FALSE(m_auth.userFunctions);
    EXPECT_FALSE(m_auth.inPermission("POS_SALE"));
    EXPECT_EQ(m_auth.personCode, "p01");
    EXPECT_EQ(m_auth.personName, "Ann Smith");
    EXPECT_TRUE(m_auth.isLogined());
}

TEST(SecretText, ReplacesAndWipes)
{
    SecretText secret;
    EXPECT_TRUE(secret.isEmpty());
    secret.set(QStringLiteral("1234"));
    EXPECT_EQ(secret.reveal(), "1234");
    // The second value is shorter than the first, so characters left over from "1234" would show
    // up here.
    secret.set(QStringLiteral("ab"));
    EXPECT_EQ(secret.reveal(), "ab");
    secret.wipe();
    EXPECT_TRUE(secret.isEmpty());
}

TEST_F(AuthSettingsTest, TokenRecordsNeverReachALogInClear)
{
    const QString access = accessToken(R"({"sub":"u-1","exp":2000})");
    m_auth.password.set(QStringLiteral("pw-secret-9"));
    m_auth.setToken(tokenText(access, "rt-secret", "rh-secret"));

    // Goes through the record instead of logging the source text, so what is checked is the output
    // of toJson as a caller might log it.
    const JwtToken jwt =
        JwtToken::fromJson(PosJson::parse(tokenText(access, "rt-secret", "rh-secret")));
    const QString jwtLogText = LogRedaction::redactText(PosJson::dump(jwt.toJson()));
    const QString claimLogText = LogRedaction::redactText(PosJson::dump(m_auth.claim->toJson()));
    for (const QString &logText : {jwtLogText, claimLogText}) {
        SCOPED_TRACE(logText.toStdString());
        for (const QString &secret : {access, QStringLiteral("rt-secret"),
                                      QStringLiteral("rh-secret"), QStringLiteral("pw-secret-9")})
            EXPECT_FALSE(logText.contains(secret));
    }
    // The key stays readable and only its value is masked, so a log still shows that a token was
    // present.
    EXPECT_TRUE(jwtLogText.contains(R"("auth_token":"***")")) << jwtLogText.toStdString();

    // The token texts carry the secret mark, so a read failure does not quote them either.
    EXPECT_EQ(RecordFields::secretFieldsOf("JwtToken"),
              QStringList({"auth_token", "refresh_token", "refresh_hash"}));
    // A number where text is expected forces a read failure, whose message must not repeat the
    // value.
    const std::string failure = failureOf([] {
        JwtToken::fromJson(Json{{"auth_token", 1234567}});
    });
    EXPECT_EQ(failure.find("1234567"), std::string::npos) << failure;
}

} // namespace
