/*
 * Drives log-ins through `AuthAppService` against the simulated cloud and checks four traces of
 * each: the answer, the shared auth settings, the rows in `gy_deptuser` and `gy_loginlog`, and the
 * requests the simulator logged. A password log-in is decided by the cloud, while a PIN log-in is
 * decided from the stored user row and gets its token only when the next cloud request is made.
 * Tests that log demo users in by PIN must pull the users first, because that pull stores the PIN
 * forms. Time comes from the fixture's fake clock, so waits are stepped through, not slept.
 */
#include "auth_service_fixture.h"

#include "data/application/data_sync/sync_business_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "support/log_capture.h"
#include "utils/text_tables.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Compared with both the answer and the stored `loginMsg`, so the cloud's wording has to survive
// unchanged. A refused PIN check answers a different text.
const QString s_refusedByCloud = QStringLiteral("The user code or the password is wrong.");

// The tests compare this with `userFunctions` as a whole list, so the order and the mixed upper
// and lower case of the keys count as well as their presence.
QStringList managerFunctions()
{
    return {"Pos_VoidItem",        "Pos_CancelOrder",       "Pos_ChangePrice",
            "Pos_Discount",        "Pos_CheckOut",          "Pos_Refund",
            "Pos_WareHouse",       "Pos_CreditSale",        "Pos_CreditNote",
            "Pos_CashFloat",       "Pos_ShowMargin",        "POS_Takings_Edit",
            "Pos_DailyReportView", "POS_TakingsHistory",    "Pos_ManualOpenDrawer",
            "Pos_Customer",        "Pos_ChangeProductPrice"};
}

// `Pos_AllowVoidItems` stands here but not in the manager's list, so the cashier keys are no
// subset of the manager keys.
QStringList cashierFunctions()
{
    return {"Pos_CheckOut", "Pos_VoidItem",  "Pos_AllowVoidItems",
            "Pos_Discount", "Pos_WareHouse", "Pos_CashFloat"};
}

// HTTP header names are case-insensitive, so the logged spelling must not matter. An absent header
// gives `nullopt`, which keeps it apart from a header sent with an empty value.
std::optional<QString> headerOf(const Json &entry, const char *name)
{
    for (const auto &[key, value] : entry.at("headers").items())
        if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return PosJson::toQString(value);
    return std::nullopt;
}

class AuthLoginTest : public AuthServiceFixture {
protected:
    // Ordering by `rowid` puts the attempts in the order they were written, so tests can address
    // them by index and take the last row as the latest attempt.
    Json loginLogs() const
    {
        return query(QStringLiteral("SELECT userCode, loginState, loginMsg, syncStatus, "
                                    "clientCusID FROM gy_loginlog ORDER BY rowid"));
    }

    // The node served a request of the user table: the client read through it.
    static bool nodeServedUsers(const LogCapture &log)
    {
        // Sees only what was logged while `log` existed, so the capture has to be created before
        // the log-in under test.
        return log.joined().contains(QStringLiteral("/api/gy-deptuser/"));
    }

    // `form` goes into the row untouched, which lets a test store a null, empty or padded PIN
    // form. The `ASSERT_TRUE` inside leaves only this helper: after a failed insert the calling
    // test still runs on.
    void putUser(const QString &userCode, const QString &dept, const std::optional<QString> &form,
                 bool stopped = false, const QString &functionIDs = QString())
    {
        DeptUserBrief user;
        user.userCode = userCode;
        user.userName = userCode + QStringLiteral(" name");
        user.email = userCode + QStringLiteral("@shop.invalid");
        user.deptCode = dept;
        user.password = form;
        user.stopFlag = stopped;
        // An empty argument leaves the field unset, giving a user without function codes.
        if (!functionIDs.isEmpty())
            user.functionIDs = functionIDs;
        ASSERT_TRUE(awaitTask(DeptUserDataService().addAsync(user)).isSuccess());
    }

    // The form is built from the user code and the PIN together, so it has to be made for the same
    // user whose row will hold it.
    static QString formOf(const QString &userCode, const QString &pin)
    {
        return *DeptUserDataService::encodePassword(userCode, pin);
    }
};

class AuthLoginBothTerminalsTest
    : public AuthLoginTest,
      public ::testing::WithParamInterface<AuthServiceFixture::Terminal> {};

INSTANTIATE_TEST_SUITE_P(Terminals, AuthLoginBothTerminalsTest,
                         ::testing::Values(AuthServiceFixture::Terminal::ownDatabase,
                                           AuthServiceFixture::Terminal::nodeClient),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the fixture's `PrintTo` texts, which contain a space,
                             // could not serve here.
                             return info.param == AuthServiceFixture::Terminal::nodeClient
                                        ? std::string("NodeClient")
                                        : std::string("OwnDatabase");
                         });

TEST_P(AuthLoginBothTerminalsTest, APasswordLoginAsksTheCloudAndKeepsTheUserInTheTerminalsTable)
{
    // Both rows are written before `use()`, so they go in through the terminal's own database in
    // either variant. One belongs to D002 and one has no department; the log-in for D001 must
    // remove both.
    putUser(QStringLiteral("gone"), QStringLiteral("D002"), QStringLiteral("x"));
    putUser(QStringLiteral("also-gone"), QString(), std::nullopt);
    use(GetParam());
    const LogCapture log;

    const Json manager = demoUser(QStringLiteral("manager"));
    const ApiResponse<LoginResp> answer = passwordLogin(QStringLiteral("manager"));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    EXPECT_EQ(answer.data->userCode, "manager");

    const Json posted = simRequests(QStringLiteral("/api/auth/login"));
    ASSERT_EQ(posted.size(), 1u);
    const Json body = bodyOf(posted.at(0));
    EXPECT_EQ(body.at("userCode"), "manager");
    EXPECT_EQ(body.at("byPin"), 0);
    EXPECT_EQ(body.at("application"), "POS");
    // The simulator's log masks the value, so this shows that a password was sent but not which
    // one.
    EXPECT_EQ(body.at("password"), "***");

    // The new user row has no PIN form yet; the other department's rows went.
    EXPECT_EQ(
        query(QStringLiteral("SELECT userCode, deptCode, password, stopFlag FROM gy_deptuser")),
        Json::parse(R"([{"userCode":"manager","deptCode":"D001","password":"","stopFlag":0}])"));
    if (GetParam() == Terminal::nodeClient) {
        EXPECT_TRUE(nodeServedUsers(log));
    }

    EXPECT_TRUE(auth().logined);
    EXPECT_EQ(auth().userCode, "manager");
    EXPECT_EQ(auth().userName, answer.data->userName);
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(answer.data->personCode);
    EXPECT_FALSE(answer.data->personCode->isEmpty());
    EXPECT_EQ(auth().personCode, answer.data->personCode);
    EXPECT_EQ(auth().personName, answer.data->personName);
    EXPECT_TRUE(auth().tokenReady());
    EXPECT_TRUE(auth().refreshToken && !auth().refreshToken->isEmpty());
    EXPECT_EQ(auth().password.reveal(), PosJson::toQString(manager.at("password")));
    EXPECT_EQ(auth().userFunctions, managerFunctions());
    // Exact equality works because the fake clock stands still unless a test moves it.
    EXPECT_EQ(auth().loginTime, m_clock->nowLocal());

    const Json logs = loginLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs.at(0).at("userCode"), "manager");
    // State 2 marks a successful log-in and 1 a refused one. `syncStatus` is 1 while the row waits
    // for upload and 2 once a push has taken it.
    EXPECT_EQ(logs.at(0).at("loginState"), 2);
    EXPECT_EQ(logs.at(0).at("syncStatus"), 1);
}

TEST_F(AuthLoginTest, AWrongPasswordPassesTheCloudsRefusalOnClearsTheLoginAndIsLoggedForUpload)
{
    // A successful log-in comes first so that the refusal has a user, a token, a password and
    // permissions to clear.
    ASSERT_TRUE(passwordLogin().isSuccess());

    const ApiResponse<LoginResp> refused =
        awaitTask(AuthAppService().login(loginReq("cashier1", "not-the-password", false)));
    EXPECT_EQ(refused.code, "1001");
    EXPECT_EQ(refused.message, s_refusedByCloud);
    EXPECT_FALSE(auth().logined);
    EXPECT_FALSE(auth().userCode);
    EXPECT_FALSE(auth().tokenReady());
    EXPECT_TRUE(auth().password.isEmpty());
    EXPECT_FALSE(auth().userFunctions);

    const Json logs = loginLogs();
    ASSERT_EQ(logs.size(), 2u);
    // Index 0 is the successful log-in above, index 1 the refusal.
    EXPECT_EQ(logs.at(1).at("loginState"), 1);
    EXPECT_EQ(PosJson::toQString(logs.at(1).at("loginMsg")), s_refusedByCloud);

    // The next push uploads both attempts.
    ASSERT_TRUE(passwordLogin().isSuccess());
    SyncBusinessDataService push(DbDataProvider::instance());
    DbVersion version;
    version.id = QStringLiteral("gy_loginlog");
    version.version = 1.0;
    // Calls the login-log step directly, so the test depends on no other table's sync.
    const ApiResponse<int> pushed = awaitTask(push._syncLoginLogToCloud(version));
    ASSERT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
    QStringList uploaded;
    for (const Json &receipt : sim().admin("GET", QStringLiteral("receipts/data/login-log")))
        uploaded.append(PosJson::toQString(receipt.at("key")));
    QStringList written;
    for (const Json &row : loginLogs())
        written.append(PosJson::toQString(row.at("clientCusID")));
    // Receipts and rows may come in different orders; sorting both makes this a comparison of the
    // same ids.
    uploaded.sort();
    written.sort();
    EXPECT_EQ(uploaded, written);
    // Success, refusal and the log-in just before the push make three.
    EXPECT_EQ(written.size(), 3);
    // `DISTINCT` yields this single row only if every row reached 2; one row left at 1 would add a
    // second result.
    EXPECT_EQ(query(QStringLiteral("SELECT DISTINCT syncStatus FROM gy_loginlog")),
              Json::parse(R"([{"syncStatus":2}])"));
}

TEST_F(AuthLoginTest, EachDemoUserLogsInWithThePermissionKeysOfItsRole)
{
    struct Case {
        const char *userCode;
        QStringList functions;
        bool isManager;
    };
    // The users log in one after another with no log-out between them, so each log-in must replace
    // the previous permission list. With the manager first, leftover keys such as `Pos_Refund`
    // would show up at `cashier1`.
    for (const Case &c :
         {Case{"manager", managerFunctions(), true}, Case{"cashier1", cashierFunctions(), false},
          Case{"cashier2", cashierFunctions(), false}}) {
        SCOPED_TRACE(c.userCode);
        const ApiResponse<LoginResp> answer = passwordLogin(QString::fromLatin1(c.userCode));
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(auth().userFunctions, c.functions);
        // These four keys are in both roles' lists.
        for (const char *key : {"Pos_CheckOut", "Pos_VoidItem", "Pos_Discount", "Pos_CashFloat"})
            EXPECT_TRUE(auth().inPermission(QString::fromLatin1(key))) << key;
        // The void allowance binds cashiers; the manager is not held to it.
        EXPECT_EQ(auth().inPermission(QStringLiteral("Pos_AllowVoidItems")), !c.isManager);
        EXPECT_EQ(auth().inPermission(QStringLiteral("Pos_Refund")), c.isManager);
        EXPECT_EQ(auth().inPermission(QStringLiteral("POS_Takings_Edit")), c.isManager);
    }
}

TEST_P(AuthLoginBothTerminalsTest,
       APinLoginChecksTheUserRowWithoutTheCloudAndTheNextRequestGetsAToken)
{
    // Stores the PIN forms before the terminal is switched and before the requests are counted, so
    // the pull's own cloud traffic does not disturb the count.
    pullPeople();
    use(GetParam());
    const LogCapture log;
    const qsizetype before = simRequests().size();

    const ApiResponse<LoginResp> answer = pinLogin();
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    EXPECT_EQ(simRequests().size(), before) << "a PIN login asks no cloud";
    if (GetParam() == Terminal::nodeClient) {
        EXPECT_TRUE(nodeServedUsers(log));
    }

    const LoginResp &resp = *answer.data;
    EXPECT_EQ(resp.userCode, "cashier1");
    EXPECT_EQ(resp.email, "cashier1@demo.invalid");
    // The token is present but empty, whereas `merchantID` and `hasPasscode` further down are not
    // set at all.
    EXPECT_EQ(resp.token, "");
    EXPECT_EQ(resp.avatar, "");
    EXPECT_FALSE(resp.merchantID);
    EXPECT_FALSE(resp.hasPasscode);
    EXPECT_EQ(resp.userFunctions, cashierFunctions());
    ASSERT_TRUE(resp.personCode);
    const Json person = query(
        QStringLiteral("SELECT personCode, personName FROM gy_person WHERE userCode = 'cashier1'"));
    ASSERT_EQ(person.size(), 1u);
    EXPECT_EQ(*resp.personCode, PosJson::toQString(person.at(0).at("personCode")));
    EXPECT_EQ(resp.personName, PosJson::toQString(person.at(0).at("personName")));
    EXPECT_TRUE(auth().logined);
    // Logged in without a token: this is the state in which the token hook has to fetch one before
    // a cloud request can go out.
    EXPECT_FALSE(auth().tokenReady());

    // The first cloud request verifies the user once more for a token, then
    // goes with it.
    ASSERT_TRUE(cloudRequest().isSuccess());
    const Json after = simRequests();
    // With `before` = n, entry n is the verification and entry n + 1 the request that needed it.
    ASSERT_EQ(after.size(), size_t(before) + 2);
    const Json &verify = after.at(size_t(before));
    EXPECT_EQ(PosJson::toQString(verify.at("path")), "/api/auth/user-verify");
    const Json body = bodyOf(verify);
    EXPECT_EQ(body.at("userCode"), "cashier1");
    EXPECT_EQ(body.at("byPin"), 1);
    EXPECT_EQ(body.at("getToken"), true);
    EXPECT_EQ(body.at("remark"), "resetCloudToken");
    EXPECT_EQ(body.at("machineCode"), "TILL-1");
    EXPECT_EQ(body.at("password"), "***");
    const Json &request = after.at(size_t(before) + 1);
    EXPECT_EQ(PosJson::toQString(request.at("path")), "/api/datasync/paycons/query-list");
    // The value is masked in the simulator's log, so the check proves that the header was sent,
    // not what it held.
    EXPECT_EQ(headerOf(request, "Authorization"), "***");
    EXPECT_FALSE(headerOf(request, "MerchantId"));
    EXPECT_TRUE(auth().tokenReady());
    EXPECT_EQ(auth().userCode, "cashier1");
    // Fetching the token must leave the user and the permissions as the PIN log-in set them.
    EXPECT_EQ(auth().userFunctions, cashierFunctions());
}

TEST_F(AuthLoginTest, EveryRefusedPinCheckAnswersTheSameTextAndLeavesNoLogin)
{
    const QString pin = QStringLiteral("2468");
    // The form matches the PIN, so the stop flag alone is the reason for the refusal.
    putUser("stopped", s_dept, formOf("stopped", pin), true);
    putUser("no-form", s_dept, QString());
    putUser("null-form", s_dept, std::nullopt);
    putUser("wrong", s_dept, formOf("wrong", pin));
    putUser("elsewhere", QStringLiteral("D002"), formOf("elsewhere", pin));

    struct Case {
        const char *label;
        const char *userCode;
        const char *dept;
        QString typed;
    };
    // Three cases name the user `wrong`. That stays below the five failures that start a wait,
    // whose text would replace the one expected here; keep this in mind when adding cases.
    const std::vector<Case> cases{
        {"no department", "wrong", "", pin},
        {"no user code", "", "D001", pin},
        {"unknown user", "nobody", "D001", pin},
        {"user of another department", "elsewhere", "D001", pin},
        {"stopped user", "stopped", "D001", pin},
        {"empty stored form", "no-form", "D001", pin},
        {"no stored form", "null-form", "D001", pin},
        {"wrong PIN", "wrong", "D001", QStringLiteral("2469")},
        {"no PIN", "wrong", "D001", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Logs in afresh for each case, so that there is a login to clear every time.
        ASSERT_TRUE(passwordLogin().isSuccess());
        LoginReq request = loginReq(QString::fromLatin1(c.userCode), c.typed, true);
        request.deptCode = QString::fromLatin1(c.dept);
        // Counted after the password log-in, which itself posts to the cloud.
        const qsizetype before = simRequests().size();
        const ApiResponse<LoginResp> answer = awaitTask(AuthAppService().login(request));
        EXPECT_EQ(answer.code, "1001");
        EXPECT_EQ(answer.message, "Wrong user name or password.");
        EXPECT_FALSE(answer.data);
        EXPECT_FALSE(auth().logined);
        EXPECT_FALSE(auth().userCode);
        EXPECT_EQ(simRequests().size(), before);
        const Json last = loginLogs().back();
        EXPECT_EQ(last.at("loginState"), 1);
        EXPECT_EQ(last.at("loginMsg"), "Wrong user name or password.");
    }
}

TEST_F(AuthLoginTest, APinCheckTakesAFormWithBlanksAndLeavesWhatTheRowLacksUnset)
{
    const QString pin = QStringLiteral("1357");
    // Blanks and a tab around the stored form must not stop the PIN from matching. The
    // comma-separated codes come back as a list of two.
    putUser("blanks", s_dept, QStringLiteral("  ") + formOf("blanks", pin) + QStringLiteral(" \t"),
            false, QStringLiteral("Pos_CheckOut,Pos_Discount"));
    putUser("plain", s_dept, formOf("plain", pin));
    PersonBrief person;
    person.deptCode = s_dept;
    person.personCode = QStringLiteral("P-PLAIN");
    person.personName = QStringLiteral("Plain Person");
    person.userCode = QStringLiteral("plain");
    ASSERT_TRUE(awaitTask(PersonDataService().addAsync(person)).isSuccess());

    const ApiResponse<LoginResp> blanks = pinLogin("blanks", pin);
    ASSERT_TRUE(blanks.hasSuccessData()) << blanks.message.toStdString();
    EXPECT_EQ(blanks.data->userFunctions, (QStringList{"Pos_CheckOut", "Pos_Discount"}));
    // No person row names this user, and the log-in succeeds without one.
    EXPECT_FALSE(blanks.data->personCode);

    struct Case {
        const char *label;
        std::optional<QString> personCode;
        std::optional<QString> expectedCode;
    };
    // Without a chosen person the row is found through its `userCode`. An unknown code does not
    // fall back to that person: the log-in succeeds with no person set.
    for (const Case &c : {Case{"by the user's person", std::nullopt, "P-PLAIN"},
                          Case{"by the chosen person", QStringLiteral("P-PLAIN"), "P-PLAIN"},
                          Case{"by an unknown person", QStringLiteral("P-NONE"), std::nullopt}}) {
        SCOPED_TRACE(c.label);
        LoginReq request = loginReq("plain", pin, true);
        request.personCode = c.personCode;
        const ApiResponse<LoginResp> answer = awaitTask(AuthAppService().login(request));
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        EXPECT_EQ(answer.data->personCode, c.expectedCode);
        EXPECT_EQ(answer.data->personName.has_value(), c.expectedCode.has_value());
        EXPECT_FALSE(answer.data->userFunctions) << "a user without function codes gets no list";
        // The settings follow the answer even when it is unset, so `P-PLAIN` from the case before
        // must not linger.
        EXPECT_EQ(auth().personCode, c.expectedCode);
    }
}

TEST_F(AuthLoginTest, TheTokenHookNeedsAUserAndADepartmentAndOtherwiseSendsNothing)
{
    ASSERT_TRUE(passwordLogin().isSuccess());
    // Drops only the token and keeps the login, then each of the two preconditions is taken away
    // on its own.
    auth().setToken(std::nullopt);
    const qsizetype before = simRequests().size();

    options().deptCode.reset();
    ApiResponse<bool> answer = awaitTask(AuthAppService().resetCloudToken());
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(answer.message, "error");

    options().deptCode = s_dept;
    // An empty string, not an unset optional: a user code that is present but blank must be
    // refused too.
    auth().userCode = QString();
    answer = awaitTask(AuthAppService().resetCloudToken());
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(answer.message, "error");
    EXPECT_EQ(simRequests().size(), before);
}

TEST_F(AuthLoginTest, FiveWrongPinsStartAWaitDuringWhichNoPinIsCheckedOrCounted)
{
    pullPeople();
    const QString key = PinAttemptLimiter::userKey(QStringLiteral("cashier1"));
    const QString pin = PosJson::toQString(demoUser().at("pin"));
    // One digit longer than the real PIN, so it can never equal it.
    const QString wrong = pin + QStringLiteral("0");
    const auto waitText = [](int seconds) {
        return Texts::lookupPositional(QStringLiteral("pin_attempts_wait"),
                                       {QString::number(seconds)});
    };
    const auto remaining = [&key] {
        return awaitTask(PinAttemptLimiter::instance().remainingWait(key));
    };

    // The fifth failure still answers the ordinary text; the wait shows only from the next attempt
    // on.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(pinLogin("cashier1", wrong).message, InfraErrorCodes::userValidateError());
    }
    EXPECT_EQ(remaining(), 30);
    // A restart on the same folder keeps the wait.
    Storage::resetForTests();
    // With both singletons reset, the 30 seconds can only come from what was stored on disk.
    PinAttemptLimiter::resetForTests();
    EXPECT_EQ(remaining(), 30);

    // The right PIN is not even looked at while the wait runs.
    ApiResponse<LoginResp> answer = pinLogin("cashier1", pin);
    EXPECT_EQ(answer.code, "1001");
    EXPECT_EQ(answer.message, waitText(30));
    EXPECT_FALSE(auth().logined);
    // 29,000 ms of the 30 s pass, which leaves 1 s.
    m_clock->advance(29'000);
    EXPECT_EQ(pinLogin("cashier1", wrong).message, waitText(1));
    EXPECT_EQ(remaining(), 1);

    // Another user is not held up.
    EXPECT_TRUE(pinLogin(QStringLiteral("cashier2")).isSuccess());

    // After the wait the PIN is checked again; the refused attempts did not
    // count, so the sixth failure doubles the wait to 60 s.
    m_clock->advance(1'000);
    EXPECT_EQ(remaining(), 0);
    EXPECT_EQ(pinLogin("cashier1", wrong).message, InfraErrorCodes::userValidateError());
    EXPECT_EQ(remaining(), 60);
    // Steps over the whole doubled wait, so the right PIN is checked again.
    m_clock->advance(60'000);
    answer = pinLogin("cashier1", pin);
    ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    EXPECT_EQ(auth().userCode, "cashier1");

    // The success started the count afresh.
    EXPECT_EQ(pinLogin("cashier1", wrong).message, InfraErrorCodes::userValidateError());
    // One failure after a success starts no wait. Had the count carried on from six, this would
    // have been the seventh and set another one.
    EXPECT_EQ(remaining(), 0);

    const Json rows =
        query(QStringLiteral("SELECT count(*) AS n FROM gy_loginlog WHERE userCode = 'cashier1'"));
    // Five failures, two attempts during the wait, the sixth failure, the success and the last
    // failure make ten; the row of `cashier2` is filtered out.
    EXPECT_EQ(rows.at(0).at("n"), 10) << "every attempt leaves its row";
}

} // namespace
