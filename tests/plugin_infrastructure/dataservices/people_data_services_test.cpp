/*
 * Drives the account, department, user, person and attendance services against an SQLite file and
 * a fake cloud. Tests register a reply for a method and path, call a service, then compare its
 * answer with rows read straight from the database file. Triggers and dropped tables force failed
 * writes and reads, which must come back as failure codes, except for account settings, which fall
 * back to defaults. Several tests also check that tokens, PINs and passwords do not turn up in
 * tables or logs as they were typed or received.
 */
#include "data_service_fixture.h"

#include "common/secret_store.h"
#include "data/basic/dept_secrets.h"
#include "data/basic/person_attendance.h"
#include "data/basic/person_secrets.h"
#include "dataservices/acc_information_data_service.h"
#include "dataservices/attendance_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/person_data_service.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A salt of the test's own configuration, not the cloud's.
const QString s_testSalt = QStringLiteral("tS9#kq2Lw");

// The services are members and so are constructed before SetUp runs. They must not rely on
// registered services or an open database until a test calls them.
class PeopleDataServicesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        InfrastructureStartup::registerServices({});
        // The tests work on the tables listed here, so a further service under test needs its
        // table definition added.
        awaitTask(InfrastructureStartup::initDatabase(
            false, {SyncTestRow::tableDefine(), AccInformationBrief::tableDefine(),
                    DeptBrief::tableDefine(), DeptUserBrief::tableDefine(),
                    PersonBrief::tableDefine(), AttendanceBrief::tableDefine()}));
    }

    // Changes the database behind the services' backs, to seed rows or to force a failure. Waiting
    // for the task makes the change take effect before the next line.
    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    // Reads the file directly, so values are seen as stored and without the services' own mapping.
    // SQLite promises no row order by itself, so tests that index into several rows pass an order.
    Json rows(const QString &table, const QString &order = QString()) const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ") + table +
                                       (order.isEmpty() ? QString() : " ORDER BY " + order));
    }

    // Kept out of SetUp because one test depends on there being no salt. A test that expects a
    // password form has to call this first.
    static void configureSalt()
    {
        SecretStore::instance().write(QString(DeptUserDataService::passwordSaltKey), s_testSalt);
    }

    // The user name repeats the code. A null password leaves the key out, while "" writes an empty
    // password, and the tests use both.
    static Json user(const char *code, const char *dept, const char *password = nullptr)
    {
        Json json{{"userCode", code}, {"userName", code}, {"deptCode", dept}};
        if (password)
            json["password"] = password;
        return json;
    }

    AccInformationDataService m_accounts;
    DeptDataService m_departments;
    DeptUserDataService m_users;
    PersonDataService m_persons;
};

// ---- account settings ----

TEST_F(PeopleDataServicesTest, AccountSettingsComeFromTheStoredRows)
{
    // With no rows at all the answer is a success that holds the defaults.
    const auto empty = awaitTask(m_accounts.accSettings());
    ASSERT_TRUE(empty.hasSuccessData());
    EXPECT_EQ(empty.data->qtyFormat, 1);
    EXPECT_EQ(empty.data->priceFormat, 3);
    EXPECT_EQ(empty.data->moneyFormat, 3);
    EXPECT_EQ(empty.data->dateFormat, 2);
    EXPECT_EQ(empty.data->dateTimeFormat, 2);
    EXPECT_EQ(empty.data->syncDaysOfDataToPos, 60);

    // DateFormat is left out on purpose. Once settings are stored, a missing required one is a
    // failure that names the setting, not a silent default.
    QList<AccInformationBrief> required;
    for (const char *code : {"QtyFormat", "PriceFormat", "MoneyFormat", "DateTimeFormat",
                             "Currency", "CurrencyFormat", "EFTPOSNotPrintCustomerCopy",
                             "EFTPOSMerchantReceipt", "EFTPOSDeclinedPrint", "AttendanceEnabled"}) {
        AccInformationBrief row;
        row.itemCode = QString::fromLatin1(code);
        row.itemValue = QStringLiteral("1");
        required.append(row);
    }
    ASSERT_TRUE(awaitTask(m_accounts.addListAsync(required)).isSuccess());
    const auto withoutDateFormat = awaitTask(m_accounts.accSettings());
    EXPECT_EQ(withoutDateFormat.code, "1001");
    EXPECT_THAT(withoutDateFormat.message.toStdString(), HasSubstr("DateFormat"));

    // This one row turns the failure into a success. Its value 4 differs from the default 2, so
    // the result must come from the table, while syncDaysOfDataToPos has no row and stays at 60.
    AccInformationBrief dateFormat;
    dateFormat.itemCode = QStringLiteral("DateFormat");
    dateFormat.itemValue = QStringLiteral("4");
    ASSERT_TRUE(awaitTask(m_accounts.addAsync(dateFormat)).isSuccess());
    const auto built = awaitTask(m_accounts.accSettings());
    ASSERT_TRUE(built.hasSuccessData()) << built.message.toStdString();
    EXPECT_EQ(built.data->dateFormat, 4);
    EXPECT_EQ(built.data->qtyFormat, 1);
    EXPECT_EQ(built.data->attendanceEnabled, true);
    EXPECT_EQ(built.data->syncDaysOfDataToPos, 60);

    // An unreadable table still lets the terminal start with the new record.
    sql(QStringLiteral("DROP TABLE gy_accinformation"));
    // The answer is a success with default settings, so it is the log that has to tell about the
    // failed read.
    LogCapture log;
    const auto unreadable = awaitTask(m_accounts.accSettings());
    ASSERT_TRUE(unreadable.hasSuccessData());
    EXPECT_EQ(unreadable.data->toJson(), AccInformationSetting{}.toJson());
    EXPECT_THAT(log.text(), HasSubstr("account settings could not be read"));
}

// ---- departments ----

TEST_F(PeopleDataServicesTest, TheBranchTokenLivesOnlyInTheSecretStore)
{
    // qivID is 2^53 + 1, which a double would round to 9007199254740992. The comparison with the
    // whole form further down shows that it survives storing and reading.
    const Json cloudForm{{"deptCode", "D1"},
                         {"deptName", "Harbour St"},
                         {"identityCode", "ID-1"},
                         {"branchID", "B-7"},
                         {"updateAt", "2026-03-01T10:00:00"},
                         {"logoPath", "logo/d1.png"},
                         {"replyTo", "d1@example.test"},
                         {"qivID", 9007199254740993LL},
                         {"qivBranchToken", "branch-token-d1"},
                         {"eftposLink", 3},
                         {"eftposNotPrintCustomerCopy", 1},
                         {"eftposMerchantReceipt", 0},
                         {"eftposDeclinedPrint", 2},
                         {"scaleScanMethod", 4},
                         {"customScaleScanMethod", 5},
                         {"maxDiscountPerValue", 12.5},
                         {"maxDiscountCashValue", 30}};
    const DeptBriefDTO dto = DeptBriefDTO::fromJson(cloudForm);
    // The token goes to the secret store while the dto still holds it. The row is then filled from
    // that same dto, so fromDTO itself has to leave the token out.
    DeptSecrets::keepBranchToken(dto);
    DeptBrief row;
    row.fromDTO(dto);
    ASSERT_TRUE(awaitTask(m_departments.addAsync(row)).isSuccess());

    const Json stored = rows(QStringLiteral("gy_department"));
    ASSERT_EQ(stored.size(), 1u);
    // The value must be nowhere in the row, and jsonContent must not even hold the key.
    EXPECT_THAT(stored.dump(), Not(HasSubstr("branch-token-d1")));
    EXPECT_THAT(stored[0].at("jsonContent").get<std::string>(), Not(HasSubstr("qivBranchToken")));
    // The name in the store contains the department code, so the tokens of two departments do not
    // overwrite each other.
    EXPECT_EQ(SecretStore::instance().read(QStringLiteral("department/D1/branchToken")),
              QStringLiteral("branch-token-d1"));

    const auto info = awaitTask(m_departments.getDeptDTOInfo(QStringLiteral("D1")));
    ASSERT_TRUE(info.hasSuccessData()) << info.message.toStdString();
    // Reading joins the table row and the stored token again, so the answer equals the cloud's
    // form with the token included.
    EXPECT_EQ(info.data->toJson(), cloudForm);

    // An unknown department is no error: the answer is a success without data.
    const auto unknown = awaitTask(m_departments.getDeptDTOInfo(QStringLiteral("D9")));
    EXPECT_TRUE(unknown.isSuccess());
    EXPECT_FALSE(unknown.data.has_value());

    // The cloud's next record without a token forgets the kept one.
    DeptBriefDTO withoutToken = dto;
    withoutToken.qivBranchToken.reset();
    DeptSecrets::keepBranchToken(withoutToken);
    // The table row was not touched since the last read, so the token can only have vanished
    // because it is looked up in the secret store.
    const auto forgotten = awaitTask(m_departments.getDeptDTOInfo(QStringLiteral("D1")));
    ASSERT_TRUE(forgotten.hasSuccessData());
    EXPECT_FALSE(forgotten.data->qivBranchToken.has_value());
}

TEST_F(PeopleDataServicesTest, ADepartmentThatCannotBeReadAnswersFailure)
{
    // The text is valid JSON but a list, so the row is found and yet cannot be read. That must not
    // look like an unknown department, which answers success without data.
    sql(QStringLiteral("INSERT INTO gy_department (deptCode, jsonContent) VALUES "
                       "('D1', '[1, 2]')"));
    const auto broken = awaitTask(m_departments.getDeptDTOInfo(QStringLiteral("D1")));
    EXPECT_EQ(broken.code, "1001");
    EXPECT_THAT(broken.message.toStdString(), HasSubstr("not a JSON object"));

    // Without the table the read itself fails, and the database's own message is handed on.
    sql(QStringLiteral("DROP TABLE gy_department"));
    const auto missing = awaitTask(m_departments.getDeptDTOInfo(QStringLiteral("D1")));
    EXPECT_EQ(missing.code, "1001");
    EXPECT_THAT(missing.message.toStdString(), HasSubstr("no such table"));
}

// ---- users ----

TEST_F(PeopleDataServicesTest, ThePasswordFormIsTheCloudsWithTheConfiguredSalt)
{
    configureSalt();
    // Expected texts from: printf '%s' "$pw$user$salt" | openssl sha1 -binary | base64
    const struct {
        const char *user;
        const char *password;
        const char *form;
    } cases[] = {
        {"u01", "1234", "mO6iTjWZ+hQo9yT1445TGLxw0ds="},
        {"  u01  ", "Secret", "1IL3/EGtd7B4pQO/wYyip1jwAHT="},
        {"u01", "secret", "VGWjYgmWa+VtgFode0q+h54LJ2O="},
        {"ü7", "pässwort", "watVRe6bdjQ6Q2tT/ATNlk7vB2g="},
    };
    // The second form belongs to a user code with spaces around it, and the stored user u01
    // matches it further down, so the code is trimmed before hashing. "Secret" and "secret" give
    // different forms, so the case of the password counts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        const auto form = DeptUserDataService::encodePassword(QString::fromUtf8(c.user),
                                                              QString::fromUtf8(c.password));
        // ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(*form, QString::fromLatin1(c.form));
        // SHA-1 gives 20 bytes, and Base64 writes 4 characters for each started group of 3 bytes:
        // 7 groups make 28.
        EXPECT_EQ(form->size(), 28);
    }

    // The stored form has spaces on both sides, which must not spoil the comparison.
    DeptUserBrief stored =
        DeptUserBrief::fromJson(user("u01", "D1", "  1IL3/EGtd7B4pQO/wYyip1jwAHT= "));
    EXPECT_TRUE(DeptUserDataService::passwordMatches(stored, QStringLiteral("Secret")));
    EXPECT_FALSE(DeptUserDataService::passwordMatches(stored, QStringLiteral("secret")));
    // A user without a stored password matches nothing, not even an empty entry.
    stored.password.reset();
    EXPECT_FALSE(DeptUserDataService::passwordMatches(stored, QString()));
}

TEST_F(PeopleDataServicesTest, WithoutASaltNoPasswordIsCheckedAndNoPinIsSent)
{
    LogCapture log;
    // Without a salt there is no form at all, instead of one hashed without it.
    EXPECT_FALSE(DeptUserDataService::encodePassword(QStringLiteral("u01"), QStringLiteral("1234"))
                     .has_value());
    // The stored and the typed password are both empty. They are equal as texts, but must not
    // match while no form can be computed.
    EXPECT_FALSE(DeptUserDataService::passwordMatches(
        DeptUserBrief::fromJson(user("u01", "D1", "")), QString()));
    EXPECT_THAT(log.texts(LogLevel::error).join('\n').toStdString(),
                HasSubstr("no password salt is configured"));

    DeptUserPin pin;
    pin.userCode = QStringLiteral("u01");
    pin.password = QStringLiteral("9876");
    pin.deptCode = QStringLiteral("D1");
    // Refused before anything is sent, so the cloud cannot end up with a PIN that this terminal is
    // unable to store. The PIN must not show in the log either.
    const auto refused = awaitTask(m_users.updateUserPIN(pin));
    EXPECT_EQ(refused.code, "1001");
    EXPECT_TRUE(m_cloud.requests().isEmpty());
    EXPECT_THAT(log.text(), Not(HasSubstr("9876")));
}

// "." and ".." would name another resource, encoded or not.
TEST_F(PeopleDataServicesTest, CloudListsRefuseADepartmentNoPathCanCarry)
{
    // Drops what was recorded before, so the final check sees only requests made by this loop.
    m_cloud.clearRequests();
    // A blank text must fail like an empty one. Both services are tried with each text, and none
    // of the calls may send a request.
    for (const char *dept : {"", " ", ".", ".."}) {
        EXPECT_EQ(
            awaitTask(m_users.listDeptUsersForPub(QString::fromLatin1(dept), {.isFromCloud = true}))
                .code,
            "1001")
            << dept;
        EXPECT_EQ(awaitTask(m_persons.listDeptPersonsForPub(QString::fromLatin1(dept), true)).code,
                  "1001")
            << dept;
    }
    EXPECT_TRUE(m_cloud.requests().isEmpty());
}

TEST_F(PeopleDataServicesTest, UserListsComeFromTheTableOrTheCloud)
{
    // One user code in two departments gives two rows, so the code alone does not identify a user.
    ASSERT_TRUE(awaitTask(m_users.addListAsync({DeptUserBrief::fromJson(user("u1", "D1")),
                                                DeptUserBrief::fromJson(user("u1", "D2"))}))
                    .isSuccess());
    // The local list does not filter by department: D9 has no users, and both rows still come
    // back.
    const auto local = awaitTask(m_users.listDeptUsersForPub(QStringLiteral("D9")));
    ASSERT_TRUE(local.hasSuccessData());
    EXPECT_EQ(local.data->size(), 2);

    m_cloud.on("GET", QStringLiteral("/api/pub/dept-users/D1"),
               FakeReply::success(Json::array({user("c1", "D1"), user("c2", "D1")})));
    const Json before = rows(QStringLiteral("gy_deptuser"), QStringLiteral("deptCode"));
    // Without isSyncToLocal the cloud's list is only answered, and the table must equal the
    // snapshot taken before. The code is passed with spaces and has to be trimmed to reach the
    // registered path.
    const auto readOnly =
        awaitTask(m_users.listDeptUsersForPub(QStringLiteral(" D1 "), {.isFromCloud = true}));
    ASSERT_TRUE(readOnly.hasSuccessData()) << readOnly.message.toStdString();
    EXPECT_EQ(readOnly.data->size(), 2);
    EXPECT_EQ(rows(QStringLiteral("gy_deptuser"), QStringLiteral("deptCode")), before);

    // With isSyncToLocal the cloud's list replaces the table. Both earlier rows are gone, the one
    // of D2 included.
    const auto synced = awaitTask(m_users.listDeptUsersForPub(
        QStringLiteral("D1"), {.isFromCloud = true, .isSyncToLocal = true}));
    ASSERT_TRUE(synced.hasSuccessData());
    const Json stored = rows(QStringLiteral("gy_deptuser"), QStringLiteral("userCode"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].at("userCode"), "c1");
    EXPECT_EQ(stored[1].at("userCode"), "c2");

    // A failed cloud read leaves the table as it is and is handed on.
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-users/D1"),
               FakeReply::envelope({{"code", "1001"}, {"message", "branch closed"}}));
    const auto failed = awaitTask(m_users.listDeptUsersForPub(
        QStringLiteral("D1"), {.isFromCloud = true, .isSyncToLocal = true}));
    EXPECT_EQ(failed.code, "1001");
    EXPECT_EQ(failed.message, QStringLiteral("branch closed"));
    EXPECT_EQ(rows(QStringLiteral("gy_deptuser"), QStringLiteral("userCode")), stored);

    // A list that cannot be stored is not answered as stored.
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-users/D1"),
               FakeReply::success(Json::array({user("c3", "D1")})));
    // The trigger aborts the insert that storing the new list needs. c1 and c2 must still be there
    // afterwards, so the old rows may not be lost when the new ones cannot be written.
    sql(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON gy_deptuser BEGIN "
                       "SELECT RAISE(ABORT, 'disk refused'); END"));
    const auto unstored = awaitTask(m_users.listDeptUsersForPub(
        QStringLiteral("D1"), {.isFromCloud = true, .isSyncToLocal = true}));
    EXPECT_EQ(unstored.code, "1001");
    EXPECT_THAT(unstored.message.toStdString(), HasSubstr("disk refused"));
    EXPECT_EQ(rows(QStringLiteral("gy_deptuser"), QStringLiteral("userCode")), stored);
}

TEST_F(PeopleDataServicesTest, OnlyTheCurrentDepartmentsUsersStay)
{
    ASSERT_TRUE(awaitTask(m_users.addListAsync({DeptUserBrief::fromJson(user("u1", "D1")),
                                                DeptUserBrief::fromJson(user("u1", "D2")),
                                                DeptUserBrief::fromJson(user("u2", "D3"))}))
                    .isSuccess());
    const auto removed = awaitTask(m_users.removeLocalUnAvailableDeptUsers(QStringLiteral("D1")));
    ASSERT_TRUE(removed.hasSuccessData());
    // The data is a fixed text, not the number of removed rows.
    EXPECT_EQ(*removed.data, QStringLiteral("success"));
    const Json stored = rows(QStringLiteral("gy_deptuser"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("deptCode"), "D1");

    // Only a row of D1 is left, so the next call asks to keep D2. That makes the remaining row due
    // for deletion and sets off the trigger, whereas asking for D1 again would have nothing to
    // delete.
    sql(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON gy_deptuser BEGIN "
                       "SELECT RAISE(ABORT, 'disk refused'); END"));
    const auto failed = awaitTask(m_users.removeLocalUnAvailableDeptUsers(QStringLiteral("D2")));
    EXPECT_EQ(failed.code, "1001");
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("disk refused"));
}

TEST_F(PeopleDataServicesTest, APinChangeIsStoredOnlyOnceTheCloudTookIt)
{
    configureSalt();
    // The same user exists in two departments, so the test can see that a change reaches the row
    // of D1 only.
    ASSERT_TRUE(awaitTask(m_users.addListAsync({DeptUserBrief::fromJson(user("u1", "D1", "old")),
                                                DeptUserBrief::fromJson(user("u1", "D2", "old"))}))
                    .isSuccess());
    DeptUserPin pin;
    pin.userCode = QStringLiteral("u1");
    pin.password = QStringLiteral("2468");
    pin.deptCode = QStringLiteral("D1");

    // The refusal is tried first, while both rows still hold "old", so a write made before the
    // cloud's answer would show.
    m_cloud.on("POST", QStringLiteral("/api/data/user-passcode"),
               FakeReply::envelope({{"code", "1001"}, {"message", "PIN used before"}}));
    // Captures from before the refused call up to the accepted one, so the log checks further down
    // cover both.
    LogCapture log;
    const auto refused = awaitTask(m_users.updateUserPIN(pin));
    EXPECT_EQ(refused.code, "1001");
    EXPECT_EQ(refused.message, QStringLiteral("PIN used before"));
    // The cloud gets the user code and the PIN under the key passcode. The department is not sent
    // and serves the local update.
    EXPECT_EQ(m_cloud.lastRequest().json(), (Json{{"userCode", "u1"}, {"passcode", "2468"}}));
    for (const Json &row : rows(QStringLiteral("gy_deptuser")))
        EXPECT_EQ(row.at("password"), "old");

    m_cloud.on("POST", QStringLiteral("/api/data/user-passcode"), FakeReply::success(true));
    const auto changed = awaitTask(m_users.updateUserPIN(pin));
    ASSERT_TRUE(changed.hasSuccessData()) << changed.message.toStdString();
    // One row matches user u1 in D1, and the answer's data is 1.
    EXPECT_EQ(*changed.data, 1);
    const Json stored = rows(QStringLiteral("gy_deptuser"), QStringLiteral("deptCode"));
    // The table gets the encoded form and not the PIN itself. The same user, password and salt
    // give the same text, so encoding again is enough for the comparison.
    EXPECT_EQ(stored[0].at("password"),
              DeptUserDataService::encodePassword(QStringLiteral("u1"), QStringLiteral("2468"))
                  ->toStdString());
    EXPECT_EQ(stored[1].at("password"), "old");
    EXPECT_THAT(log.text(), Not(HasSubstr("2468")));
    EXPECT_THAT(log.text(), Not(HasSubstr(s_testSalt.toStdString())));

    // The cloud still accepts the change here, and only the local write fails. The caller must see
    // a failure, although the cloud already has the new PIN.
    sql(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON gy_deptuser BEGIN "
                       "SELECT RAISE(ABORT, 'disk refused'); END"));
    const auto unwritten = awaitTask(m_users.updateUserPIN(pin));
    EXPECT_EQ(unwritten.code, "1001");
    EXPECT_THAT(unwritten.message.toStdString(), HasSubstr("disk refused"));
}

// ---- persons ----

Json person(const char *code, const char *dept, const char *pin, const char *attendancePwd)
{
    // Name and user code repeat the person code, so the two secrets stay easy to tell apart from
    // the other values when a test searches for them.
    return Json{{"deptCode", dept},       {"personCode", code},
                {"personName", code},     {"userCode", code},
                {"isLoginUser", 1},       {"pinPassWord", pin},
                {"attendanceEnabled", 1}, {"attendancePwd", attendancePwd}};
}

TEST_F(PeopleDataServicesTest, CloudPersonsAreStoredWithTheirSecretsProtected)
{
    // One person of another department and one without any, and both must go. In SQL a comparison
    // such as deptCode <> 'D1' is not true for NULL, so that alone would leave 'no-dept' behind.
    sql(QStringLiteral("INSERT INTO gy_person (personCode, deptCode) VALUES "
                       "('old-D2', 'D2'), ('no-dept', NULL)"));
    // p2 has an empty PIN, and p3 belongs to D2 although the list is the one of D1. All three are
    // answered, but only p1 and p2 stay in the table.
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-persons/D1"),
               FakeReply::success(Json::array({person("p1", "D1", "1357", "att-1"),
                                               person("p2", "D1", "", "att-2"),
                                               person("p3", "D2", "8642", "att-3")})));

    const auto listed = awaitTask(m_persons.listDeptPersonsForPub(QStringLiteral("D1"), true));
    ASSERT_TRUE(listed.hasSuccessData()) << listed.message.toStdString();
    ASSERT_EQ(listed.data->size(), 3);

    // Persons of other departments are gone as soon as the list is answered.
    const Json stored = rows(QStringLiteral("gy_person"), QStringLiteral("personCode"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].at("personCode"), "p1");
    EXPECT_EQ(stored[1].at("personCode"), "p2");
    // The values are searched with their quotes, as whole JSON strings, since a short run such as
    // 1357 could also occur by chance inside a protected text.
    for (const char *clear : {"1357", "att-1", "att-2", "8642", "att-3"})
        EXPECT_THAT(stored.dump(), Not(HasSubstr(std::string("\"") + clear + "\"")));
    // An empty PIN is not turned into a protected value. It may be stored as null or as an empty
    // text.
    EXPECT_THAT(stored[1].at("pinPassWord"), testing::AnyOf(Json(nullptr), Json("")));

    const PersonBrief &first = listed.data->first();
    const QString pin = first.pinPassWord.value_or(QString());
    // The answered record, its JSON and the table row must all hold the same protected text.
    EXPECT_TRUE(PersonSecrets::isProtected(pin));
    EXPECT_EQ(first.toJson().at("pinPassWord"), pin.toStdString());
    EXPECT_EQ(stored[0].at("pinPassWord"), pin.toStdString());
    EXPECT_TRUE(listed.data->at(1).pinPassWord.value_or(QString()).isEmpty());

    // The attendance entry copies the protected value from the person, and writing it as JSON must
    // keep it protected.
    PersonAttendance entry;
    entry.personCode = first.personCode;
    entry.attendancePwd = first.attendancePwd;
    const Json entryJson = entry.toJson();
    EXPECT_TRUE(PersonSecrets::isProtected(
        QString::fromStdString(entryJson.at("attendancePwd").get<std::string>())));

    // Covers a right and a wrong PIN, and an empty entry both against a set PIN and against an
    // empty stored value. Neither empty entry may match.
    const struct {
        QString stored;
        QString typed;
        bool matches;
    } checks[] = {
        {pin, QStringLiteral("1357"), true},
        {pin, QStringLiteral("1358"), false},
        {pin, QString(), false},
        {first.attendancePwd.value_or(QString()), QStringLiteral("att-1"), true},
        {QString(), QString(), false},
        // A clear value that reached a table some other way never matches.
        {QStringLiteral("1357"), QStringLiteral("1357"), false},
    };
    for (const auto &check : checks) {
        SCOPED_TRACE(check.typed.toStdString());
        EXPECT_EQ(awaitTask(PersonSecrets::verify(check.stored, check.typed)), check.matches);
    }
}

TEST_F(PeopleDataServicesTest, StoredPersonsAreListedAndAFailedWriteAnswersFailure)
{
    sql(QStringLiteral("INSERT INTO gy_person (personCode, deptCode) VALUES ('a', 'D1'), "
                       "('b', 'D2')"));
    // As with users, a local read lists the whole table whatever department is asked for.
    const auto local = awaitTask(m_persons.listDeptPersonsForPub(QStringLiteral("D1")));
    ASSERT_TRUE(local.hasSuccessData());
    EXPECT_EQ(local.data->size(), 2);

    m_cloud.on("GET", QStringLiteral("/api/pub/dept-persons/D1"),
               FakeReply::success(Json::array({person("p1", "D1", "1", "2")})));
    // Refuses only the deletion of b, the D2 row that storing the list of D1 has to remove. The
    // cloud read succeeds, so the failure must come from clearing the other departments.
    sql(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON gy_person "
                       "WHEN old.personCode = 'b' BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    const auto failed = awaitTask(m_persons.listDeptPersonsForPub(QStringLiteral("D1"), true));
    EXPECT_EQ(failed.code, "1001");
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("disk refused"));

    // A number as email makes the record unreadable, and the message names the key. The trigger is
    // still in place, so getting this message and not "disk refused" shows that reading fails
    // before the deletion is tried.
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-persons/D1"),
               FakeReply::success(Json::array({{{"personCode", "p9"}, {"email", 5}}})));
    const auto unreadable = awaitTask(m_persons.listDeptPersonsForPub(QStringLiteral("D1"), true));
    EXPECT_EQ(unreadable.code, "1001");
    EXPECT_THAT(unreadable.message.toStdString(), HasSubstr("email"));
}

// ---- attendance ----

TEST_F(PeopleDataServicesTest, OpenAttendanceRowsListNewestFirst)
{
    // The rows differ by one rule each: old and new are open, with an end time of NULL or empty
    // text, closed has an end time, stopped has its flag set, and other belongs to D2. updateAt
    // rises from row to row, so newest first is the reverse of the insertion order.
    sql(QStringLiteral(
        "INSERT INTO gy_attendance (clientAttID, deptCode, endTime, stopFlag, type, updateAt) "
        "VALUES ('old', 'D1', NULL, 0, 1, '2026-03-01T08:00:00'),"
        " ('new', 'D1', '', 0, 2, '2026-03-01T09:00:00'),"
        " ('closed', 'D1', '2026-03-01T10:00:00', 0, 1, '2026-03-01T10:00:00'),"
        " ('stopped', 'D1', NULL, 1, 1, '2026-03-01T11:00:00'),"
        " ('other', 'D2', NULL, 0, 1, '2026-03-01T12:00:00')"));
    AttendanceDataService attendances;
    // A failed answer gives an empty list, which then fails the comparisons with the expected ids.
    const auto ids = [&](const QString &dept) {
        AttendanceQuery query;
        query.deptCode = dept;
        const auto answer = awaitTask(attendances.queryAttendancesAsync(query));
        QStringList list;
        if (answer.data)
            for (const AttendanceBrief &row : *answer.data)
                list.append(row.clientAttID.value_or(QString()));
        return list;
    };
    // An empty department sets no condition, so the open row of D2 joins in the second check, and
    // it comes first as the newest.
    EXPECT_EQ(ids(QStringLiteral("D1")), (QStringList{"new", "old"}));
    EXPECT_EQ(ids(QString()), (QStringList{"other", "new", "old"}));

    // What travels to a peer: no department condition and no argument.
    options().providerType = ProviderTypes::cloud;
    // With the provider switched to cloud, the same query goes out as a request whose condition
    // can be inspected. The reply is empty because only what was sent matters here.
    m_cloud.on("POST", QStringLiteral("/api/gy-attendance/data-service/conditions/query-list"),
               FakeReply::success(Json::array()));
    ids(QString());
    const Json body = m_cloud.lastRequest().json();
    // Without a department the condition must not mention deptCode, and no argument may be left
    // over, since it would have no placeholder to fill.
    EXPECT_THAT(body.at("whereSql").get<std::string>(), Not(HasSubstr("deptCode")));
    EXPECT_THAT(body.at("whereSql").get<std::string>(), HasSubstr("ORDER BY updateAt DESC"));
    // Having no arguments may be written as null or as an empty list, but the key itself must be
    // there, as at() throws without it.
    EXPECT_TRUE(body.at("whereArgs").is_null() || body.at("whereArgs").empty());
}

} // namespace
