/*
 * Runs AttendanceAppService against a real SQLite file, once straight on the database and once
 * through a server node on loopback. SetUp stops the clock, creates the tables, and only then
 * starts the node and points the options at it. The tests seed rows with raw SQL, call the
 * service, and wait for its task. They then read the file back with sqliteCli, so what was stored
 * is judged apart from the answer and in the same way for both parameters. The listing, the code
 * check and saving share the fixture's clock, and the listing falls back to the fake cloud.
 */
#include "../data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "data/basic/person_secrets.h"
#include "dataservices/application/attendance_app_service.h"
#include "support/loopback_node.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// The two refusals that saving can answer before it writes: a request that lacks or garbles a
// field, and a clientID that names no row.
const QString s_invalid = QStringLiteral("Attendance data is invalid");
const QString s_notExist = QStringLiteral("Attendance record does not exist");

// The data layer of a terminal with its own database, or, with the
// parameter set, of a client of a server node on loopback that serves the
// same database file.
class AttendanceAppServiceTest : public DataServiceFixture,
                                 public ::testing::WithParamInterface<bool> {
protected:
    // The order matters: the clock stands still before the base class sets up, the services are
    // registered before the database is created, and the node comes last because it serves that
    // database.
    void SetUp() override
    {
        // 08:00 in Berlin.
        m_clock->setNow(QDateTime(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC));
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(
            false, {SyncTestRow::tableDefine(), DeptUserBrief::tableDefine(),
                    PersonBrief::tableDefine(), AttendanceBrief::tableDefine()}));
        // Attempt counts live in process-wide objects, so without this reset wrong codes from one
        // test could make a person wait in the next.
        restartProcess();
        if (viaNode()) {
            m_node.emplace();
            m_node->start({std::make_shared<DataServiceApiHandler>()});
            // From here on the options describe a client, so this has to follow the local creation
            // of the tables.
            m_node->useAsRemote(options());
        }
    }

    void TearDown() override
    {
        // The node goes first, while the database it serves and the options of the base class are
        // still in place.
        m_node.reset();
        restartProcess();
        DataServiceFixture::TearDown();
    }

    bool viaNode() const { return GetParam(); }

    // What a new process on the same folder knows of the attempts.
    static void restartProcess()
    {
        Storage::resetForTests();
        PinAttemptLimiter::resetForTests();
    }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    // Goes to the file itself and not through the service, so a client of the node is checked
    // against what the server really stored.
    Json attendanceRows() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT clientAttID, personCode, type, "
                                                  "startTime, endTime, endMachine, syncStatus, "
                                                  "updateAt FROM gy_attendance"));
    }

    // clientAttID → the row's columns.
    std::map<std::string, Json> rowsById() const
    {
        // Looking up an id that is not there yields a null value, on which at() throws, so a
        // missing row fails the test instead of passing unnoticed.
        std::map<std::string, Json> byId;
        for (const Json &row : attendanceRows())
            byId[row.at("clientAttID").get<std::string>()] = row;
        return byId;
    }

    void addPerson(const char *code, const char *name, const char *attendanceCode = "",
                   bool stopped = false, const char *dept = "D1")
    {
        // The code is stored in the protected form that the service expects to find. Values go
        // into the statement unescaped, so a name with a single quote would end its literal early.
        const QString stored = PersonSecrets::protect(QString::fromUtf8(attendanceCode));
        sql(QStringLiteral("INSERT INTO gy_person (personCode, deptCode, personName, userCode, "
                           "isLoginUser, attendancePwd, stopFlag) VALUES ('%1', '%2', '%3', "
                           "'u-%1', 1, '%4', %5)")
                .arg(QLatin1String(code), QLatin1String(dept), QString::fromUtf8(name), stored,
                     stopped ? QStringLiteral("1") : QStringLiteral("0")));
    }

    void addUser(const char *personCode, bool stopped = false)
    {
        // The person and the user are joined by the 'u-' prefix alone: addPerson writes the same
        // userCode, so both helpers must be given the same code.
        sql(QStringLiteral("INSERT INTO gy_deptuser (userCode, deptCode, stopFlag) VALUES "
                           "('u-%1', 'D1', %2)")
                .arg(QLatin1String(personCode),
                     stopped ? QStringLiteral("1") : QStringLiteral("0")));
    }

    void addOpenRow(const char *id, const char *personCode, int type, const char *start,
                    const char *updateAt = "2026-03-01T00:00:00.000Z")
    {
        // The row is open because endTime is left out. It starts with syncStatus 2, while saving
        // writes 1, so a test can tell a touched row from an untouched one. The start is stored as
        // the text given, which lets tests mix 'T', space and offset forms.
        sql(QStringLiteral("INSERT INTO gy_attendance (clientAttID, deptCode, personCode, "
                           "startTime, type, stopFlag, syncStatus, updateAt) VALUES "
                           "('%1', 'D1', '%2', '%3', %4, 0, 2, '%5')")
                .arg(QLatin1String(id), QLatin1String(personCode), QLatin1String(start))
                .arg(type)
                .arg(QLatin1String(updateAt)));
    }

    static AttendanceRequest request(qint64 type, const char *time, const char *machine,
                                     const QString &clientID = QString())
    {
        AttendanceRequest r;
        r.deptCode = QStringLiteral("D1");
        r.userCode = QStringLiteral("u-p1");
        r.personCode = QStringLiteral("p1");
        r.personName = QStringLiteral("Pia");
        r.operateTime = QString::fromLatin1(time);
        r.operateMachine = QString::fromLatin1(machine);
        r.type = type;
        // The clientID decides what saving does: left unset, a new row is started; set, the row it
        // names is ended.
        if (!clientID.isEmpty())
            r.clientID = clientID;
        return r;
    }

    AttendanceBrief save(const AttendanceRequest &r)
    {
        const auto answer = awaitTask(m_service.saveAttendanceAsync(r));
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller goes on with an empty brief.
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        return answer.data.value_or(AttendanceBrief());
    }

    QStringList names(int mode, bool fromCloud = false)
    {
        const auto answer =
            awaitTask(m_service.listAttenancePersonsAsync(QStringLiteral("D1"), mode, fromCloud));
        // An empty list must still be a success, so a failed listing cannot pass for a department
        // without persons.
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QStringList list;
        for (const PersonAttendance &p : answer.data.value_or(QList<PersonAttendance>()))
            list.append(p.personName.value_or(QString()));
        return list;
    }

    // Hands back the whole answer, because a wrong code (success with false) and a refusal (code
    // and message) have to be told apart.
    ApiResponse<bool> verify(const char *person, const char *code)
    {
        return awaitTask(
            m_service.verifyAttendanceCode(QString::fromLatin1(person), QString::fromLatin1(code)));
    }

    // Remaining wait in seconds, asked of the limiter itself and not parsed from a message; 0
    // means the person may try at once.
    qint64 wait(const char *person)
    {
        return awaitTask(PinAttemptLimiter::instance().remainingWait(
            PinAttemptLimiter::personKey(QString::fromLatin1(person))));
    }

    ScopedFakeClock m_clock;
    // Stays empty when the test works on its own database.
    std::optional<LoopbackNode> m_node;
    // Built together with the fixture object, hence before SetUp registers the services and sets
    // the options.
    AttendanceAppService m_service;
};

// ---- listing ----

TEST_P(AttendanceAppServiceTest, EachModeListsItsPersonsInItsOrder)
{
    // The lower-case "beta" shows that names are sorted without regard to case: by character code
    // it would come after "Gamma".
    addPerson("g", "Gamma", "1111");
    addPerson("b", "beta", "2222");
    addPerson("a", "Alpha", "3333");
    addPerson("s", "Stopped person", "4444", true);
    addPerson("x", "User stopped", "5555");
    for (const char *code : {"g", "b", "a", "s"})
        addUser(code);
    // x has an open work row below, yet must not appear in any mode, because the user is stopped
    // even though the person is not.
    addUser("x", true);

    // Gamma's later work row is written in another form by another
    // terminal, and its older one changed last: only the instants tell.
    addOpenRow("g-early", "g", 1, "2026-03-02T07:30:00", "2026-03-02T07:59:00.000Z");
    // A space sorts before 'T', so comparing the texts would take g-early as the latest; as times,
    // 07:45 comes after 07:30.
    addOpenRow("g-late", "g", 1, "2026-03-02 07:45:00");
    addOpenRow("b-work", "b", 1, "2026-03-02T07:00:00");
    addOpenRow("b-break", "b", 2, "2026-03-02T07:40:00");
    // A break without work does not put a person on a break.
    addOpenRow("a-break", "a", 2, "2026-03-02T07:50:00");
    addOpenRow("x-work", "x", 1, "2026-03-02T07:00:00");

    // By state means at work, then on a break, then not clocked in: Gamma, beta, Alpha. The name
    // order would be the reverse, so the two modes cannot be confused.
    EXPECT_EQ(names(AttendanceAppService::allByState), (QStringList{"Gamma", "beta", "Alpha"}));
    // beta has an open work row too, but the open break takes the person out of this list.
    EXPECT_EQ(names(AttendanceAppService::atWork), (QStringList{"Gamma"}));
    EXPECT_EQ(names(AttendanceAppService::allByName), (QStringList{"Alpha", "beta", "Gamma"}));
    // An unknown mode is answered with an empty success, not with a failure.
    EXPECT_EQ(names(7), QStringList());

    const auto listed =
        awaitTask(m_service.listAttenancePersonsAsync(QStringLiteral("D1"), 1, false));
    ASSERT_TRUE(listed.hasSuccessData());
    // Fatal, because the positions 0 to 2 are read below.
    ASSERT_EQ(listed.data->size(), 3);
    const PersonAttendance &gamma = listed.data->at(0);
    EXPECT_TRUE(gamma.clockedIn);
    EXPECT_EQ(gamma.clockInAttID, QStringLiteral("g-late"));
    EXPECT_FALSE(gamma.onBreak);
    const PersonAttendance &beta = listed.data->at(1);
    EXPECT_TRUE(beta.clockedIn);
    EXPECT_EQ(beta.clockInAttID, QStringLiteral("b-work"));
    EXPECT_TRUE(beta.onBreak);
    EXPECT_EQ(beta.breakAttID, QStringLiteral("b-break"));
    const PersonAttendance &alpha = listed.data->at(2);
    EXPECT_FALSE(alpha.clockedIn);
    EXPECT_FALSE(alpha.onBreak);
    EXPECT_FALSE(alpha.breakAttID.has_value());
    for (const PersonAttendance &person : *listed.data) {
        EXPECT_EQ(person.userCode, QStringLiteral("u-") + *person.personCode);
        // The attendance code must not leave the service, not even protected: the field is unset,
        // and in the JSON the key is present but null.
        EXPECT_FALSE(person.attendancePwd.has_value());
        EXPECT_TRUE(person.toJson().at("attendancePwd").is_null());
    }

    // Without the open rows every person counts as not clocked in.
    sql(QStringLiteral("DROP TABLE gy_attendance"));
    // The failed read of the attendance rows does not fail the listing. With everyone in the same
    // state, the name decides the order.
    EXPECT_EQ(names(AttendanceAppService::allByState), (QStringList{"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(names(AttendanceAppService::atWork), QStringList());
}

// A person as the cloud sends it, with the code in plain text. The userCode is the bare code,
// without the 'u-' that addPerson puts before it.
Json cloudPerson(const char *code, const char *name)
{
    return Json{{"deptCode", "D1"}, {"personCode", code},    {"personName", name},
                {"userCode", code}, {"isLoginUser", 1},      {"attendancePwd", "7890"},
                {"stopFlag", 0},    {"attendanceEnabled", 1}};
}

TEST_P(AttendanceAppServiceTest, AnEmptyFirstSourceFallsBackToTheOther)
{
    // Nothing is asked without a department.
    const auto noDept = awaitTask(m_service.listAttenancePersonsAsync(QString(), 1, true));
    // An empty department code is a success with no persons, and even asking for the cloud first
    // sends no request.
    ASSERT_TRUE(noDept.hasSuccessData());
    EXPECT_TRUE(noDept.data->isEmpty());
    EXPECT_TRUE(m_cloud.requests().isEmpty());

    // A department without persons anywhere: both sources are read.
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-persons/D1"),
               FakeReply::success(Json::array()));
    // The listing starts with the terminal's own table and turns to the cloud only because that is
    // empty. An empty answer there is no failure either.
    EXPECT_EQ(names(AttendanceAppService::allByName), QStringList());
    ASSERT_FALSE(m_cloud.requests().isEmpty());
    EXPECT_EQ(m_cloud.requests().first().path, QStringLiteral("/api/pub/dept-persons/D1"));

    // Takes the place of the empty answer for the same path. Zoe is sent first, so the expected
    // order must come from sorting.
    m_cloud.on(
        "GET", QStringLiteral("/api/pub/dept-persons/D1"),
        FakeReply::success(Json::array({cloudPerson("c2", "Zoe"), cloudPerson("c1", "Max")})));
    m_cloud.on("GET", QStringLiteral("/api/pub/dept-users/D1"),
               FakeReply::success(Json::array({Json{{"userCode", "c1"}, {"deptCode", "D1"}},
                                               Json{{"userCode", "c2"}, {"deptCode", "D1"}}})));
    EXPECT_EQ(names(AttendanceAppService::allByName), (QStringList{"Max", "Zoe"}));
    // The cloud's persons are now the terminal's own, codes protected, and
    // the next listing needs no cloud.
    const Json stored = sqliteCli(dbFile(), QStringLiteral("SELECT attendancePwd FROM gy_person"));
    // Read from the file, because listed persons come without their code.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(PersonSecrets::isProtected(
        QString::fromStdString(stored[0].at("attendancePwd").get<std::string>())));
    // The names alone would not tell which source answered, so the number of requests is compared
    // as well.
    const qsizetype asked = m_cloud.requests().size();
    EXPECT_EQ(names(AttendanceAppService::allByName), (QStringList{"Max", "Zoe"}));
    EXPECT_EQ(m_cloud.requests().size(), asked);
}

// ---- the attendance code ----

TEST_P(AttendanceAppServiceTest, TheCodeIsCheckedAgainstItsProtectedForm)
{
    // Paul gets no code, which is the case where an empty input could wrongly match an empty
    // stored value.
    addPerson("p1", "Pia", "2468");
    addPerson("p2", "Paul");

    const struct {
        const char *person;
        const char *code;
        bool matches;
    } cases[] = {
        {"p1", "2468", true},
        {"p1", "2469", false},
        {"p1", "", false},
        // No stored code: nothing matches, the empty code neither.
        {"p2", "", false},
        {"p2", "2468", false},
        {"nobody", "2468", false},
    };
    // No person collects more than two wrong codes here. The wait starts with the fifth, so no
    // case is refused before it is checked.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.person) + "/" + c.code);
        const auto answer = verify(c.person, c.code);
        // A wrong code and an unknown person are both a success that carries false; failures are
        // kept for attempts that could not be judged.
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        EXPECT_EQ(*answer.data, c.matches);
    }

    const auto noPerson = verify("", "2468");
    EXPECT_EQ(noPerson.code, "1001");
    EXPECT_EQ(noPerson.message, QStringLiteral("Parameter [personCode] validate fail."));

    // A person that cannot be read is a failure, not a wrong code.
    sql(QStringLiteral("DROP TABLE gy_person"));
    EXPECT_EQ(verify("p1", "2468").code, "1001");
}

TEST_P(AttendanceAppServiceTest, WrongCodesMakeThePersonWait)
{
    // The steps in numbers: five failures give 30 s, the sixth gives 60 s, and a right code sets
    // the count back to zero.
    addPerson("p1", "Pia", "2468");
    addPerson("p2", "Paul", "1357");
    for (int i = 0; i < 5; ++i) {
        const auto wrong = verify("p1", "0000");
        // The fifth wrong code is itself still checked and answered with false; the wait holds
        // from the next attempt on.
        ASSERT_TRUE(wrong.hasSuccessData()) << wrong.message.toStdString();
        EXPECT_FALSE(*wrong.data);
    }
    EXPECT_EQ(wait("p1"), 30);

    // During the wait even the right code is refused, unchecked and uncounted.
    m_clock->advance(10'000);
    // 10 of the 30 seconds are over, so the message names 20. The right code comes first: had it
    // been checked, it would have ended the wait for the two after it.
    for (const char *code : {"2468", "0000", "0000"}) {
        const auto refused = verify("p1", code);
        EXPECT_EQ(refused.code, "1001");
        EXPECT_EQ(refused.message,
                  QStringLiteral("Too many wrong attempts. Please try again in 20 seconds."));
    }
    EXPECT_EQ(wait("p1"), 20);
    // Another person is not held up.
    const auto other = verify("p2", "1357");
    ASSERT_TRUE(other.hasSuccessData());
    EXPECT_TRUE(*other.data);

    // A new process on the same folder keeps the wait.
    restartProcess();
    // The limiter's memory was just dropped and the clock has not moved, so the same 20 seconds
    // must come from what was stored.
    EXPECT_EQ(wait("p1"), 20);

    // The sixth failure doubles the wait: the refused attempts did not count.
    m_clock->advance(20'000);
    // A refusal carries no data and would become true here, so this also shows that the attempt
    // was let through once the 30 seconds were over.
    EXPECT_FALSE(verify("p1", "0000").data.value_or(true));
    // Had the three refused attempts counted, this would be the ninth failure and not the sixth.
    EXPECT_EQ(wait("p1"), 60);

    m_clock->advance(60'000);
    const auto right = verify("p1", "2468");
    ASSERT_TRUE(right.hasSuccessData()) << right.message.toStdString();
    EXPECT_TRUE(*right.data);
    // The count starts again.
    EXPECT_FALSE(verify("p1", "0000").data.value_or(true));
    // One failure after a right code brings no wait; without the reset it would have been the
    // seventh.
    EXPECT_EQ(wait("p1"), 0);
}

// ---- saving ----

TEST_P(AttendanceAppServiceTest, EachActionClosesWhatThePersonLeftOpen)
{
    // The open rows differ in day, type and way of writing the time, so closing them must depend
    // on the instant and not on the text.
    addOpenRow("y-work", "p1", 1, "2026-03-01T17:00:00");
    addOpenRow("y-break", "p1", 2, "2026-03-01 18:00:00");
    // Written by a peer with its offset: 07:30 here, though later as text.
    addOpenRow("early-break", "p1", 2, "2026-03-02T08:30:00+02:00");
    // Belongs to another person and must come through each save below unchanged.
    addOpenRow("other", "p2", 1, "2026-03-01T17:00:00");
    // updateAt is kept in UTC, while start and end stay in local time: 07:00Z is the same instant
    // as the 08:00 in the request.
    const std::string nowUtc = "2026-03-02T07:00:00.000Z";

    // Clocking in at 08:00 closes yesterday's work and every open break.
    const AttendanceBrief in = save(request(1, "2026-03-02T08:00:00", "M2"));
    const QString workId = in.clientAttID.value_or(QString());
    // The service makes the id itself: a random (version 4) UUID in lower case and without braces.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}$"))
            .match(workId)
            .hasMatch())
        << workId.toStdString();
    // The bill date is the day of the operation, cut to midnight.
    EXPECT_EQ(in.billDate, QStringLiteral("2026-03-02T00:00:00.000"));
    EXPECT_EQ(in.startTime, QStringLiteral("2026-03-02T08:00:00.000"));
    EXPECT_EQ(in.syncStatus, 1);
    auto rows = rowsById();
    for (const char *closed : {"y-work", "y-break", "early-break"}) {
        SCOPED_TRACE(closed);
        // Closed rows end at the time and machine of the new action, and their syncStatus goes
        // from 2 to 1.
        EXPECT_EQ(rows[closed].at("endTime"), "2026-03-02T08:00:00.000");
        EXPECT_EQ(rows[closed].at("endMachine"), "M2");
        EXPECT_EQ(rows[closed].at("syncStatus"), 1);
        EXPECT_EQ(rows[closed].at("updateAt"), nowUtc);
    }
    EXPECT_TRUE(rows["other"].at("endTime").is_null());
    // The new row is itself an open work row of the same person, so the closing step has to leave
    // it out.
    EXPECT_TRUE(rows[workId.toStdString()].at("endTime").is_null());
    EXPECT_EQ(rows[workId.toStdString()].at("syncStatus"), 1);

    // A break, and a stray break left open: ending the break closes breaks only.
    const AttendanceBrief pause = save(request(2, "2026-03-02T10:00:00", "M2"));
    const std::string pauseId = pause.clientAttID.value_or(QString()).toStdString();
    // Starting a break does not end the work it interrupts.
    EXPECT_TRUE(rowsById()[workId.toStdString()].at("endTime").is_null());
    addOpenRow("stray-break", "p1", 2, "2026-03-02T09:00:00");
    const AttendanceBrief ended =
        save(request(2, "2026-03-02T10:15:00", "M3", QString::fromStdString(pauseId)));
    // Ending answers with the row that was named, not with the stray one closed along with it.
    EXPECT_EQ(ended.clientAttID, QString::fromStdString(pauseId));
    EXPECT_EQ(ended.endTime, QStringLiteral("2026-03-02T10:15:00.000"));
    EXPECT_EQ(ended.syncStatus, 1);
    rows = rowsById();
    for (const std::string &closed : {pauseId, std::string("stray-break")}) {
        SCOPED_TRACE(closed);
        EXPECT_EQ(rows[closed].at("endTime"), "2026-03-02T10:15:00.000");
        // Ended from M3 though started on M2: endMachine is where the action took place, for the
        // stray row too.
        EXPECT_EQ(rows[closed].at("endMachine"), "M3");
        EXPECT_EQ(rows[closed].at("syncStatus"), 1);
    }
    EXPECT_TRUE(rows[workId.toStdString()].at("endTime").is_null());

    // Clocking out closes the work row and the break still open.
    const AttendanceBrief lastPause = save(request(2, "2026-03-02T11:00:00", "M2"));
    // Type 1 with the id of the open work row is clocking out. The break started at 11:00 is not
    // named, yet ends at 12:00 as well.
    save(request(1, "2026-03-02T12:00:00", "M2", workId));
    rows = rowsById();
    for (const std::string &closed :
         {workId.toStdString(), lastPause.clientAttID.value_or(QString()).toStdString()}) {
        SCOPED_TRACE(closed);
        EXPECT_EQ(rows[closed].at("endTime"), "2026-03-02T12:00:00.000");
        EXPECT_EQ(rows[closed].at("syncStatus"), 1);
    }
    EXPECT_TRUE(rows["other"].at("endTime").is_null());
    // Still 2 after five saves, so the row was not even rewritten with the same values.
    EXPECT_EQ(rows["other"].at("syncStatus"), 2);
}

TEST_P(AttendanceAppServiceTest, ARefusedRequestWritesNothing)
{
    // An open row that a valid request would close, so a check that came too late would show up in
    // the comparison.
    addOpenRow("y-work", "p1", 1, "2026-03-01T17:00:00");
    const Json before = attendanceRows();
    // Each case spoils an otherwise valid request. A blank person code counts as missing even when
    // the user code is given.
    const struct {
        const char *name;
        std::function<void(AttendanceRequest &)> change;
        QString message;
    } cases[] = {
        {"no department", [](AttendanceRequest &r) { r.deptCode.reset(); }, s_invalid},
        {"no person", [](AttendanceRequest &r) { r.personCode = QStringLiteral(" "); }, s_invalid},
        {"no user and no person",
         [](AttendanceRequest &r) {
             r.userCode.reset();
             r.personCode.reset();
         },
         s_invalid},
        {"no time", [](AttendanceRequest &r) { r.operateTime.reset(); }, s_invalid},
        {"unreadable time",
         [](AttendanceRequest &r) { r.operateTime = QStringLiteral("today 8 am"); }, s_invalid},
        {"no machine", [](AttendanceRequest &r) { r.operateMachine = QString(); }, s_invalid},
        {"missing row", [](AttendanceRequest &r) { r.clientID = QStringLiteral("gone"); },
         s_notExist},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one change does not carry over into the next.
        AttendanceRequest r = request(1, "2026-03-02T08:00:00", "M2");
        c.change(r);
        const auto answer = awaitTask(m_service.saveAttendanceAsync(r));
        EXPECT_EQ(answer.code, "1001");
        EXPECT_EQ(answer.message, c.message);
        // Comparing the whole table covers both kinds of write: no row was added and none was
        // closed.
        EXPECT_EQ(attendanceRows(), before);
    }
}

TEST_P(AttendanceAppServiceTest, AFailedWriteAnswersFailureAndTheNextActionCatchesUp)
{
    // Stays open through three failed saves, each stopped at a different step by a trigger, until
    // the last save closes it.
    addOpenRow("y-work", "p1", 1, "2026-03-01T17:00:00");
    const Json before = attendanceRows();

    // The new row cannot be written: nothing is closed.
    sql(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON gy_attendance BEGIN "
                       "SELECT RAISE(ABORT, 'disk refused'); END"));
    const auto unwritten =
        awaitTask(m_service.saveAttendanceAsync(request(1, "2026-03-02T08:00:00", "M2")));
    EXPECT_EQ(unwritten.code, "1001");
    // The database's own reason is passed on in the answer.
    EXPECT_THAT(unwritten.message.toStdString(), HasSubstr("disk refused"));
    // The new row is written before the old ones are closed; the other way round, y-work would
    // already be ended here.
    EXPECT_EQ(attendanceRows(), before);
    sql(QStringLiteral("DROP TRIGGER refuse_insert"));

    // The closing step fails: answered, and the row written stays.
    sql(QStringLiteral("CREATE TRIGGER refuse_close BEFORE UPDATE ON gy_attendance "
                       "WHEN old.clientAttID = 'y-work' BEGIN "
                       "SELECT RAISE(ABORT, 'disk refused'); END"));
    // The trigger stops only updates of y-work, so the insert goes through and the step after it
    // fails.
    const auto unclosed =
        awaitTask(m_service.saveAttendanceAsync(request(1, "2026-03-02T08:00:00", "M2")));
    EXPECT_EQ(unclosed.code, "1001");
    EXPECT_THAT(unclosed.message.toStdString(), HasSubstr("disk refused"));
    auto rows = rowsById();
    // y-work and the one new row; the first, refused attempt left nothing behind.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows["y-work"].at("endTime").is_null());
    std::string workId;
    // The answer was a failure, so the id of the written row is taken from the table, as the one
    // that is not y-work.
    for (const auto &[id, row] : rows) {
        if (id != "y-work")
            workId = id;
    }
    EXPECT_EQ(rows[workId].at("syncStatus"), 1);
    sql(QStringLiteral("DROP TRIGGER refuse_close"));

    // A failed update of the named row closes nothing else.
    sql(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON gy_attendance "
                       "WHEN old.clientAttID <> 'y-work' BEGIN "
                       "SELECT RAISE(ABORT, 'disk full'); END"));
    // y-work could be closed again by now. That it stays open shows that the named row is updated
    // first and that a failure there ends the save.
    const auto notOut = awaitTask(m_service.saveAttendanceAsync(
        request(1, "2026-03-02T17:00:00", "M2", QString::fromStdString(workId))));
    EXPECT_EQ(notOut.code, "1001");
    EXPECT_THAT(notOut.message.toStdString(), HasSubstr("disk full"));
    EXPECT_TRUE(rowsById()["y-work"].at("endTime").is_null());
    sql(QStringLiteral("DROP TRIGGER refuse_update"));

    // Clocking out closes what the failed step left open.
    save(request(1, "2026-03-02T17:00:00", "M2", QString::fromStdString(workId)));
    rows = rowsById();
    for (const std::string &id : {workId, std::string("y-work")}) {
        SCOPED_TRACE(id);
        // Yesterday's work ends at 17:00 today, the time of the action that caught up with it, not
        // at a time of its own day.
        EXPECT_EQ(rows[id].at("endTime"), "2026-03-02T17:00:00.000");
        EXPECT_EQ(rows[id].at("syncStatus"), 1);
    }
}

// Runs each test for false and true. The name becomes the last part of the test's name, as in
// Terminal/AttendanceAppServiceTest.ARefusedRequestWritesNothing/NodeClient, so one kind can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Terminal, AttendanceAppServiceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

} // namespace
