/*
 * Takes the three log-in records from JSON to a record and back, and checks what is written, what
 * is refused and what the log hides. The table from cases() holds a row for each record type, and
 * std::function members hide that type, so one loop can run the same checks on records of
 * different types. The later tests cover what a round trip cannot show: values of the wrong kind
 * and the three states of an optional flag. Whole records are compared as dumped text, so the
 * order of keys counts as well as their values.
 */
#include "common/logging/log_redaction.h"
#include "dataservices/model/framework/login_req.h"
#include "dataservices/model/framework/login_resp.h"
#include "dataservices/model/framework/token_req.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

namespace {
namespace framework_records_test {

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

// One record of the log-in area taken through its key table.
struct RecordCase {
    // Also the name passed to RecordFields::secretFieldsOf, so a misspelling here breaks the
    // secrets check and not just the trace.
    const char *record;
    // toJson of fromJson.
    std::function<Json(const Json &)> again;
    // toJson of a record made in code without values.
    std::function<Json()> made;
    // Every key, in order, with a value.
    const char *full;
    // What a record made in code writes: nulls and fixed values.
    const char *empty;
    // Compared as a list, so the order matters: TokenReq must give refreshToken before
    // refreshHash.
    QStringList secrets;
};

// R is fixed inside the two lambdas, which capture nothing. A type used here needs a default
// constructor, a static fromJson and a toJson.
template<typename R>
RecordCase entry(const char *record, const char *full, const char *empty, QStringList secrets)
{
    return {record,
            [](const Json &json) { return R::fromJson(json).toJson(); },
            [] { return R().toJson(); },
            full,
            empty,
            std::move(secrets)};
}

const std::vector<RecordCase> &cases()
{
    // Built on the first call and kept, so the returned reference stays valid while the tests run.
    static const std::vector<RecordCase> all{
        entry<LoginReq>(
            "LoginReq",
            R"({"merchantID":"M1","deptCode":"D001","userCode":"u1","password":"typed",)"
            R"("deviceId":null,"application":"POS","byPin":1,"getToken":true,)"
            R"("machineCode":"TILL-1","remark":"resetCloudToken","personCode":"P1"})",
            R"({"merchantID":null,"deptCode":null,"userCode":null,"password":null,)"
            R"("deviceId":null,"application":"POS","byPin":null,"getToken":null,)"
            R"("machineCode":null,"remark":null,"personCode":null})",
            {"password"}),
        entry<LoginResp>(
            "LoginResp",
            R"({"userCode":"u1","userName":"User One","token":"{\"auth_token\":\"a.b.c\"}",)"
            R"("merchantID":"M1","email":"u1@shop.invalid","avatar":"","personCode":"P1",)"
            R"("personName":"Person One","hasPasscode":true,"userFunctions":["Pos_CheckOut","Pos_Discount"]})",
            R"({"userCode":null,"userName":null,"token":null,"merchantID":null,"email":null,)"
            R"("avatar":null,"personCode":null,"personName":null,"hasPasscode":null,)"
            R"("userFunctions":null})",
            {"token"}),
        entry<TokenReq>(
            "TokenReq",
            R"({"merchantID":"M1","deptCode":"D001","refreshToken":"rt","refreshHash":"rh",)"
            R"("userCode":"u1","application":"POS"})",
            R"({"merchantID":null,"deptCode":null,"refreshToken":null,"refreshHash":null,)"
            R"("userCode":null,"application":"POS"})",
            {"refreshToken", "refreshHash"}),
    };
    return all;
}

TEST(FrameworkRecords, KeysInOrderNullsFixedValuesAndSecretMarks)
{
    for (const RecordCase &c : cases()) {
        SCOPED_TRACE(c.record);
        const Json full = parse(c.full);
        EXPECT_EQ(PosJson::dump(c.again(full)).toStdString(), PosJson::dump(full).toStdString());
        // No read is involved here, so a fixed value has to come from the record itself: a
        // LoginReq made in code writes "application":"POS" and null for the rest.
        EXPECT_EQ(PosJson::dump(c.made()).toStdString(),
                  PosJson::dump(parse(c.empty)).toStdString());
        // Absent keys read as empty, fixed values included: a record read
        // keeps what came.
        Json nulls = parse(c.empty);
        for (auto &[key, value] : nulls.items())
            value = nullptr;
        // For LoginReq this expects "application":null, although the record made in code above
        // wrote "POS".
        EXPECT_EQ(PosJson::dump(c.again(Json::object())).toStdString(),
                  PosJson::dump(nulls).toStdString());

        EXPECT_EQ(RecordFields::secretFieldsOf(QString::fromLatin1(c.record)), c.secrets);
        // The log masks the secrets and, as every record's, a person's name and e-mail.
        const Json masked = LogRedaction::redact(c.again(full));
        for (const auto &[key, value] : full.items()) {
            const QString name = QString::fromStdString(key);
            const bool hidden = c.secrets.contains(name) || name == QLatin1String("userName") ||
                                name == QLatin1String("email");
            // The comparison works both ways: a secret left readable fails, and so does an
            // ordinary value such as userCode that was masked without need.
            EXPECT_EQ(masked.at(key) == Json(LogRedaction::mask), hidden) << key;
        }
    }
}

// A device id is accepted on reading but written as null, while application keeps the text it was
// given.
TEST(FrameworkRecords, LoginReqNeverWritesADeviceAndChecksItsKinds)
{
    const LoginReq read = LoginReq::fromJson(parse(R"({"deviceId":"dev-9","application":"APP"})"));
    EXPECT_TRUE(read.toJson().at("deviceId").is_null());
    EXPECT_EQ(read.application, "APP");

    // In order: a number as text, a fraction for a whole number, 1 for a truth value, a number for
    // a text. Here getToken refuses 1, whereas hasPasscode in LoginResp accepts it.
    for (const char *broken :
         {R"({"byPin":"1"})", R"({"byPin":1.5})", R"({"getToken":1})", R"({"password":1234})"}) {
        SCOPED_TRACE(broken);
        EXPECT_NE(failureOf([&] { LoginReq::fromJson(parse(broken)); }), "no failure");
    }
    // The failure text names the key but never quotes a secret value.
    const std::string refused =
        failureOf([] { LoginReq::fromJson(parse(R"({"password":13579})")); });
    // Must come with the search below: the text "no failure" does not contain 13579 either, so the
    // search alone would also pass if nothing had been refused.
    EXPECT_NE(refused, "no failure");
    EXPECT_EQ(refused.find("13579"), std::string::npos) << refused;
}

TEST(FrameworkRecords, HasPasscodeIsTrueForTrueOrOneOnly)
{
    struct Case {
        const char *json;
        // An empty optional means the key was absent or null, which is kept apart from a plain
        // false.
        std::optional<bool> expected;
    };
    for (const Case &c :
         {Case{R"({"hasPasscode":true})", true}, Case{R"({"hasPasscode":1})", true},
          Case{R"({"hasPasscode":0})", false}, Case{R"({"hasPasscode":false})", false},
          Case{R"({"hasPasscode":"1"})", false}, Case{R"({"hasPasscode":null})", std::nullopt},
          Case{R"({})", std::nullopt}}) {
        SCOPED_TRACE(c.json);
        const LoginResp resp = LoginResp::fromJson(parse(c.json));
        EXPECT_EQ(resp.hasPasscode, c.expected);
    }
    // The number is not carried through: 1 is read as true and written back as the JSON value
    // true.
    EXPECT_EQ(LoginResp::fromJson(parse(R"({"hasPasscode":1})")).toJson().at("hasPasscode"), true);
    // The list is neither split from a joined text nor filtered: one element that is no text fails
    // the whole read.
    EXPECT_NE(failureOf([] { LoginResp::fromJson(parse(R"({"userFunctions":"a,b"})")); }),
              "no failure");
    EXPECT_NE(failureOf([] { LoginResp::fromJson(parse(R"({"userFunctions":["a",1]})")); }),
              "no failure");
}

} // namespace framework_records_test
} // namespace
