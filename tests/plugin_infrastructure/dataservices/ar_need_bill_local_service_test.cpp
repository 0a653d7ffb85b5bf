/*
 * Checks how invoices and credit notes are stored locally: a bill gets a number unless it brings
 * one, is written once per client ID, and waits for upload or is held back. Committing has two
 * steps, prepareCommit, which draws the number and builds the row, and writePrepared, which stores
 * it inside a transaction; commitToLocal covers both. The tests compare the answers with three
 * traces of the work: the rows in the database file, the number counters and the pushed-rows
 * events. At the end the same calls run once on the own database and once through a node, and must
 * give equal results.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/id_generator.h"
#include "dataservices/ar_need_bill_local_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "provider/db_operations.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "services/sequence/service/sequence_service.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

namespace {
namespace ar_need_bill_local_service_test {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both tasks are under way before either is awaited.
template<typename T>
QCoro::Task<std::pair<T, T>> bothOf(QCoro::Task<T> first, QCoro::Task<T> second)
{
    // QCoro tasks start running when they are called, so both commits are already on their way
    // here. The two awaits only collect the results in a fixed order.
    T a = co_await std::move(first);
    T b = co_await std::move(second);
    co_return std::pair<T, T>{std::move(a), std::move(b)};
}

class ArNeedBillLocalServiceTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        // Bills without a code take their number from this service, so it must be in place before
        // the first commit.
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        // This flag becomes part of each number drawn: in INV-240518-M1001 the end is M1 followed
        // by the counter 001.
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        IdGenerator::setInstance(&m_ids);
    }

    void TearDown() override
    {
        // The generator is a member of the fixture and was handed over as a bare pointer. It is
        // withdrawn here, before the member is destroyed, so that no later code can reach it.
        IdGenerator::setInstance(nullptr);
        DataServiceFixture::TearDown();
    }

    // An invoice (need type 1) or a credit note (3) of one line, as the
    // conversions make them: bill code by need type, no number yet.
    static ArNeedBillDTO bill(const QString &clientId, qint64 needType = 1,
                              const char *billDate = "2024-05-18T00:00:00.000")
    {
        ArNeedBillDTO b;
        // An empty client ID leaves the field unset, which makes the service create one. A null
        // billDate likewise means no date at all.
        if (!clientId.isEmpty())
            b.clientNeedBillID = clientId;
        b.needType = needType;
        b.billCode = needType == 3 ? QStringLiteral("0220") : QStringLiteral("0210");
        b.deptCode = QStringLiteral("D1");
        if (billDate)
            b.billDate = QString::fromLatin1(billDate);
        b.cusCode = QStringLiteral("C7");
        ArNeedBillItemDTO line;
        line.materialCode = QStringLiteral("M-1");
        line.quantity = 1.0;
        line.fAmount = 25.0;
        b.items = QList<ArNeedBillItemDTO>{line};
        b.billAmount = 25.0;
        return b;
    }

    // Each call uses a new service object, so whatever a later commit knows about an earlier one
    // must come from the database.
    ApiResponse<SaveBillOperationResult> commit(ArNeedBillDTO b,
                                                std::optional<bool> doNotSync = std::nullopt)
    {
        return awaitTask(ArNeedBillLocalService().commitToLocal(std::move(b), doNotSync));
    }

    // The number an answer carries, after checking that it is a success.
    static QString numberOf(const ApiResponse<SaveBillOperationResult> &answer)
    {
        EXPECT_EQ(answer.code, "1000") << answer.message.toStdString();
        // Without data the result is an empty string: the comparison in the test then fails,
        // instead of an empty optional being read.
        if (!answer.data)
            return {};
        EXPECT_EQ(answer.data->isSuccessful, true);
        return answer.data->billNumberCode.value_or(QString());
    }

    // Sorted by client ID, so tests that name their bills b1, b2 and so on can address the rows by
    // index.
    Json bills() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT clientNeedBillID, needBillID, "
                                                  "needBillCode, syncStatus, pendingSyncTime, "
                                                  "jsonContent FROM ar_needbill ORDER BY "
                                                  "clientNeedBillID"));
    }

    static Json contentOf(const Json &row)
    {
        // The column holds JSON as text inside the row's own JSON, so it needs a second parse.
        return PosJson::parse(QByteArray::fromStdString(row.at("jsonContent").get<std::string>()));
    }

    // The counters of the number sequence, each "billCode/nowNumber"; a
    // counter holds the next number it will hand out.
    QStringList counters() const
    {
        // A counter's row exists only after a number was drawn, so an empty list means that none
        // was. After the first invoice the entry reads "0210/2".
        QStringList out;
        for (const Json &row : sqliteCli(dbFile(), QStringLiteral("SELECT billCode, nowNumber "
                                                                  "FROM gy_billbumber ORDER "
                                                                  "BY billCode")))
            out.append(QString::fromStdString(row.at("billCode").get<std::string>()) + "/" +
                       QString::number(row.at("nowNumber").get<qint64>()));
        return out;
    }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    void breakBillWrites()
    {
        // Only the insert of a bill fails, so numbers can still be drawn. In SQLite, RAISE(ABORT)
        // undoes the failing statement alone and leaves the transaction open; undoing rows written
        // earlier is up to the code that runs the transaction.
        sql(QStringLiteral("CREATE TRIGGER break_bill BEFORE INSERT ON ar_needbill BEGIN "
                           "SELECT RAISE(ABORT, 'bill write broken'); END"));
    }

    // 10:00 in Berlin.
    ScopedFakeClock m_clock{QDateTime(QDate(2024, 5, 20), QTime(8, 0), Qt::UTC)};
    // A fixed seed makes the "random" IDs repeatable, so a test can work out the expected one with
    // a second generator of seed 13.
    SeededIdGenerator m_ids{13};
};

TEST_F(ArNeedBillLocalServiceTest, ABillWithoutCodeIsNumberedByItsBillCodeAndWaitsForUpload)
{
    struct Case {
        const char *clientId;
        qint64 needType;
        const char *billDate;
        const char *number;
    };
    // The prefix follows the bill code (0210 gives INV, 0220 gives RINV) and each code counts for
    // itself, so b2 also gets 001. b3 has the date of b1 at another hour and takes 002. b4 is
    // numbered for the clock's day, 20 May, where counting starts again at 001.
    const Case cases[] = {
        {"b1", 1, "2024-05-18T00:00:00.000", "INV-240518-M1001"},
        {"b2", 3, "2024-05-18T00:00:00.000", "RINV-240518-M1001"},
        {"b3", 1, "2024-05-18T16:30:00.000", "INV-240518-M1002"},
        // No bill date: numbered for today.
        {"b4", 1, nullptr, "INV-240520-M1001"},
    };
    for (const Case &c : cases) {
        const auto answer = commit(bill(c.clientId, c.needType, c.billDate));
        EXPECT_EQ(numberOf(answer), c.number) << c.clientId;
        EXPECT_EQ(answer.data->billId, 0) << c.clientId;
        EXPECT_FALSE(answer.data->message.has_value());
    }

    const Json rows = bills();
    ASSERT_EQ(rows.size(), std::size(cases));
    // The rows come sorted by client ID, the order of the cases, so index i means the same bill in
    // both.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json &row = rows[i];
        EXPECT_EQ(row["needBillCode"], cases[i].number);
        EXPECT_EQ(row["needBillID"], 0);
        EXPECT_EQ(row["syncStatus"], 1);
        EXPECT_TRUE(row["pendingSyncTime"].is_null());
        // The stored JSON keeps the bill as given; the number is the column's.
        const Json content = contentOf(row);
        EXPECT_TRUE(content["needBillCode"].is_null());
        EXPECT_EQ(content["updateTimestamp"], "2024-05-20T08:00:00.000Z");
    }
    const auto stored = awaitTask(ArNeedBillLocalService().getLocalNeed("D1", "RINV-240518-M1001"));
    ASSERT_TRUE(stored.hasSuccessData()) << stored.message.toStdString();
    // The stored JSON has no number, so toDTO must fill it in from the column. A reader that took
    // the JSON alone would get a bill without a code.
    const ArNeedBillDTO read = stored.data->toDTO().value();
    EXPECT_EQ(read.needBillCode, "RINV-240518-M1001");
    EXPECT_EQ(read.clientNeedBillID, "b2");
    EXPECT_EQ(read.needBillID, 0);
    // Four commits, each raising one event for one row.
    EXPECT_EQ(pushedRows(), QList<int>({1, 1, 1, 1}));
}

TEST_F(ArNeedBillLocalServiceTest, ABillMadeInTheCloudKeepsItsCodeAndIsHeldBackWhenNotToSync)
{
    ArNeedBillDTO cloudBill = bill("c1");
    cloudBill.needBillCode = QStringLiteral("INV-CLOUD-7");
    cloudBill.needBillID = 77;
    const auto answer = commit(cloudBill, true);
    EXPECT_EQ(numberOf(answer), "INV-CLOUD-7");
    EXPECT_EQ(answer.data->billId, 77);
    // A bill that brings its own code must not use up a number of the local sequence.
    EXPECT_TRUE(counters().isEmpty());

    // A numbered bill not to sync is held back the same way.
    EXPECT_EQ(numberOf(commit(bill("c2", 3), true)), "RINV-240518-M1001");

    const Json rows = bills();
    ASSERT_EQ(rows.size(), 2u);
    for (const Json &row : rows) {
        EXPECT_EQ(row["syncStatus"], 3);
        // Five minutes after the fixed clock's 08:00. Status 3 with this time marks a bill held
        // back, where a normal commit leaves status 1 and no time.
        EXPECT_EQ(row["pendingSyncTime"], "2024-05-20T08:05:00.000Z");
    }
    EXPECT_EQ(rows[0]["needBillID"], 77);
    EXPECT_EQ(contentOf(rows[0])["needBillCode"], "INV-CLOUD-7");
    // Holding a bill back does not silence the event: both commits still raise it.
    EXPECT_EQ(pushedRows(), QList<int>({1, 1}));
}

TEST_F(ArNeedBillLocalServiceTest, ABillWithoutClientIdIsStoredUnderANewRandomId)
{
    const auto answer = commit(bill(QString()));
    EXPECT_EQ(numberOf(answer), "INV-240518-M1001");
    // Starts from the same seed as the fixture's generator, so its first UUID is the one the
    // commit drew. This holds as long as the commit takes no other ID before the bill's.
    SeededIdGenerator same{13};
    const Json rows = bills();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["clientNeedBillID"], same.uuidV4().toStdString());
}

TEST_F(ArNeedBillLocalServiceTest, ASecondCommitOfAStoredBillAnswersItsNumberAndWritesNothing)
{
    ASSERT_EQ(numberOf(commit(bill("b1"))), "INV-240518-M1001");
    const Json before = bills();

    // Same client ID, but a different remark, code and sync choice. None of it may reach the
    // stored row: the client ID alone decides that the bill is already there, and the stored
    // number wins over INV-OTHER.
    ArNeedBillDTO again = bill("b1");
    again.remark = QStringLiteral("sent twice");
    again.needBillCode = QStringLiteral("INV-OTHER");
    const auto repeated = commit(again, true);
    EXPECT_EQ(numberOf(repeated), "INV-240518-M1001");
    EXPECT_EQ(repeated.data->billId, 0);

    // A stored id comes back as well.
    ArNeedBillLocal cloudRow = ArNeedBillLocal::fromDTO(bill("b2"));
    // Written through the provider and not through the service, to play a bill that already has
    // its cloud ID and syncStatus 2.
    cloudRow.needBillID = 41;
    cloudRow.needBillCode = QStringLiteral("INV-41");
    cloudRow.syncStatus = 2;
    ASSERT_EQ(awaitTask(dbDataProvider().add(cloudRow)), 1);
    const auto stored = commit(bill("b2"));
    EXPECT_EQ(numberOf(stored), "INV-41");
    EXPECT_EQ(stored.data->billId, 41);

    const Json after = bills();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1]["syncStatus"], 2);
    // Only the first commit of b1 drew a number, so the next one is still 2. The repeated commits
    // raised no events either, which leaves the single one from that first write.
    EXPECT_THAT(counters(), ElementsAre("0210/2"));
    EXPECT_EQ(pushedRows(), QList<int>({1}));
}

TEST_F(ArNeedBillLocalServiceTest, TwoCommitsOfOneBillAtOnceStoreItOnceUnderOneNumber)
{
    // Two service objects, so nothing kept inside one of them can put the commits in order. It is
    // the write itself that must notice the other's row.
    ArNeedBillLocalService one;
    ArNeedBillLocalService other;
    auto both = bothOf(one.commitToLocal(bill("b1")), other.commitToLocal(bill("b1")));
    const auto [first, second] = awaitTask(std::move(both));
    EXPECT_EQ(numberOf(first), "INV-240518-M1001");
    EXPECT_EQ(numberOf(second), "INV-240518-M1001");
    ASSERT_EQ(bills().size(), 1u);
    // Whether the second drew its number before the first wrote depends on
    // the scheduling; either way at most that one number stays unused.
    EXPECT_THAT(counters(), ElementsAre(AnyOf("0210/2", "0210/3")));
    // Only the commit that stored the row raises the event; the other one answers with the stored
    // number and stays silent.
    EXPECT_EQ(pushedRows(), QList<int>({1}));
}

TEST_F(ArNeedBillLocalServiceTest, ACommitThatCannotBeMadeWritesNothing)
{
    struct Case {
        const char *name;
        std::function<void(ArNeedBillDTO &)> change;
        QString message;
    };
    // Each change spoils one thing in an otherwise valid bill. An empty expected message, as for
    // the unreadable date, means that the wording is left open and only some message is required.
    const Case cases[] = {
        {"no line list", [](ArNeedBillDTO &b) { b.items.reset(); },
         InfraErrorCodes::itemsEmptyMessage()},
        {"no bill code", [](ArNeedBillDTO &b) { b.billCode.reset(); },
         InfraErrorCodes::parameterValidateError(QStringLiteral("billCode"))},
        {"no numbering rule", [](ArNeedBillDTO &b) { b.billCode = QStringLiteral("9998"); },
         QStringLiteral("bill code not exits")},
        {"unreadable bill date",
         [](ArNeedBillDTO &b) { b.billDate = QStringLiteral("18 May 2024"); }, QString()},
    };
    for (const Case &c : cases) {
        ArNeedBillDTO b = bill("b1");
        c.change(b);
        const auto answer = commit(b);
        EXPECT_EQ(answer.code, "1001") << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(answer.message, c.message) << c.name;
        }
        EXPECT_FALSE(answer.message.isEmpty()) << c.name;
    }
    EXPECT_EQ(bills().size(), 0u);
    // The bill is refused before a number is drawn, even where only the date is wrong, so failed
    // commits leave no gap. The commit below confirms it by still getting 001.
    EXPECT_TRUE(counters().isEmpty());
    EXPECT_TRUE(pushedRows().isEmpty());

    // An empty line list is a list: the bill is stored.
    ArNeedBillDTO noLines = bill("b2");
    // An empty list differs from an unset one: the first is stored, the second was refused above
    // as "no line list".
    noLines.items = QList<ArNeedBillItemDTO>();
    EXPECT_EQ(numberOf(commit(noLines)), "INV-240518-M1001");
}

TEST_F(ArNeedBillLocalServiceTest, ABrokenWriteLeavesNothingAndTheRetryStoresTheBillOnce)
{
    breakBillWrites();
    // The number 001 is drawn before the insert fails, and it is not given back.
    const auto broken = commit(bill("b1"));
    EXPECT_EQ(broken.code, "1001");
    EXPECT_THAT(broken.message.toStdString(), HasSubstr("bill write broken"));

    // A handler's transaction that holds the bill and another row: neither stays.
    ArNeedBillLocalService service;
    // Preparing writes no bill, so it succeeds in spite of the trigger. It does draw number 002.
    auto prepared = awaitTask(service.prepareCommit(bill("b2")));
    ASSERT_TRUE(prepared.hasSuccessData()) << prepared.message.toStdString();
    const Json other = RecordRows::toRow(SyncTestRow::make("r1", "p", 1));
    auto job = dbDataProvider().runInTransaction<int>(
        [bill = *prepared.data, other](SqliteConnection &connection) {
            // The other row goes in first and without trouble, so it can be missing afterwards
            // only because the whole transaction was rolled back.
            DbOperations::insertRow(connection, s_syncTestTable, other, ConflictAlgorithm::abort);
            return ArNeedBillLocalService::writePrepared(connection, bill).written;
        });
    // The trigger's error leaves the transaction as an exception. commitToLocal turned the same
    // failure into an answer with code 1001 above, but whoever writes a prepared bill has to deal
    // with the exception.
    EXPECT_THROW(awaitTask(std::move(job)), std::exception);
    EXPECT_EQ(bills().size(), 0u);
    EXPECT_EQ(storedRows().size(), 0u);
    EXPECT_TRUE(pushedRows().isEmpty());

    sql(QStringLiteral("DROP TRIGGER break_bill"));
    // The numbers drawn for the broken writes stay unused.
    EXPECT_EQ(numberOf(commit(bill("b1"))), "INV-240518-M1003");
    EXPECT_EQ(numberOf(commit(bill("b1"))), "INV-240518-M1003");
    EXPECT_EQ(bills().size(), 1u);
    EXPECT_EQ(pushedRows(), QList<int>({1}));
}

TEST_F(ArNeedBillLocalServiceTest, APreparedBillIsWrittenInTheCallersTransaction)
{
    ArNeedBillLocalService service;
    const auto prepared = awaitTask(service.prepareCommit(bill("b1"), true));
    ASSERT_TRUE(prepared.hasSuccessData()) << prepared.message.toStdString();
    EXPECT_FALSE(prepared.data->alreadyStored);
    EXPECT_EQ(prepared.data->result.billNumberCode, "INV-240518-M1001");
    // The choice not to sync is settled while preparing: the row already carries status 3, and
    // writePrepared takes no such argument.
    EXPECT_EQ(prepared.data->row.syncStatus, 3);
    // Numbered, nothing written yet.
    EXPECT_EQ(bills().size(), 0u);
    EXPECT_THAT(counters(), ElementsAre("0210/2"));

    const Json other = RecordRows::toRow(SyncTestRow::make("r1", "p", 1));
    const auto write = [&](const ArNeedBillLocalService::PreparedBill &bill) {
        auto job = dbDataProvider().runInTransaction<ArNeedBillLocalService::WrittenBill>(
            [bill, other](SqliteConnection &connection) {
                // Replace instead of abort, because this helper runs three times with the same row
                // r1 and a second plain insert would fail.
                DbOperations::insertRow(connection, s_syncTestTable, other,
                                        ConflictAlgorithm::replace);
                return ArNeedBillLocalService::writePrepared(connection, bill);
            });
        return awaitTask(std::move(job));
    };
    // The count written tells the caller whether this call stored the bill. A caller needs it to
    // decide on the event, which writePrepared does not raise.
    const auto written = write(*prepared.data);
    EXPECT_EQ(written.written, 1);
    EXPECT_EQ(written.result.billNumberCode, "INV-240518-M1001");
    EXPECT_EQ(bills().size(), 1u);
    EXPECT_EQ(storedRows().size(), 1u);
    // The caller raises the pushed-rows event after its commit.
    EXPECT_TRUE(pushedRows().isEmpty());

    // The same prepared bill written again finds the stored row.
    const auto again = write(*prepared.data);
    // The prepared bill still says that it is not stored, yet nothing is written twice:
    // writePrepared looks for the row again inside the transaction.
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.result.billNumberCode, "INV-240518-M1001");

    // Prepared once stored: the stored number, nothing drawn, nothing to write.
    const auto stored = awaitTask(service.prepareCommit(bill("b1")));
    ASSERT_TRUE(stored.hasSuccessData());
    EXPECT_TRUE(stored.data->alreadyStored);
    EXPECT_EQ(stored.data->result.billNumberCode, "INV-240518-M1001");
    // A bill prepared as alreadyStored can go through the same write path. It writes nothing, so
    // callers need no branch of their own.
    EXPECT_EQ(write(*stored.data).written, 0);
    EXPECT_THAT(counters(), ElementsAre("0210/2"));
    EXPECT_EQ(bills().size(), 1u);
}

TEST_F(ArNeedBillLocalServiceTest, StoredBillsAreFoundByCodeAndBySalesOrderOfTheirDepartment)
{
    struct Stored {
        const char *id;
        const char *dept;
        const char *code;
        const char *referBillCode;
        const char *referMainCode;
    };
    // b1 and b3 share a code in different departments. b4 names the same order but with refer code
    // 0210, and b5 belongs to another order. Each lookup thus has a near match that it must leave
    // out.
    const Stored stored[] = {
        {"b1", "D1", "INV-1", "1220", "SO-1"}, {"b2", "D1", "RINV-2", "1220", "SO-1"},
        {"b3", "D2", "INV-1", "1220", "SO-1"}, {"b4", "D1", "INV-3", "0210", "SO-1"},
        {"b5", "D1", "INV-4", "1220", "SO-2"},
    };
    for (const Stored &s : stored) {
        ArNeedBillDTO b = bill(s.id);
        b.deptCode = QString::fromLatin1(s.dept);
        b.needBillCode = QString::fromLatin1(s.code);
        b.referBillCode = QString::fromLatin1(s.referBillCode);
        b.referMainCode = QString::fromLatin1(s.referMainCode);
        // Each bill brings its code, so the commit has to return exactly that code and not a drawn
        // number.
        ASSERT_EQ(numberOf(commit(b)), s.code);
    }
    ArNeedBillLocalService service;

    // Gives the client ID of the bill found, or the message of the failure, so one comparison
    // covers both outcomes.
    const auto byCode = [&](const char *dept, const char *code) {
        const auto found = awaitTask(service.getLocalNeed(dept, code));
        return found.isSuccess() ? found.data->clientNeedBillID.value_or(QString()) : found.message;
    };
    EXPECT_EQ(byCode("D1", "INV-1"), "b1");
    EXPECT_EQ(byCode("D2", "INV-1"), "b3");
    EXPECT_EQ(byCode("D1", "INV-9"), InfraErrorCodes::dataNotExists());
    EXPECT_EQ(byCode("D3", "INV-1"), InfraErrorCodes::dataNotExists());
    EXPECT_EQ(awaitTask(service.getLocalNeed("D1", "INV-9")).code, "1001");

    // A failure becomes a list of code and message. Found IDs are sorted because the order of the
    // rows is not what is being checked.
    const auto byOrder = [&](const char *dept, const char *order) {
        const auto found = awaitTask(service.getLocalNeedsByRefer(dept, order));
        QStringList ids;
        if (!found.isSuccess())
            return QStringList{found.code, found.message};
        for (const ArNeedBillLocal &row : *found.data)
            ids.append(row.clientNeedBillID.value_or(QString()));
        ids.sort();
        return ids;
    };
    // b4 refers to an invoice, not to a sales order.
    EXPECT_THAT(byOrder("D1", "SO-1"), ElementsAre("b1", "b2"));
    EXPECT_THAT(byOrder("D2", "SO-1"), ElementsAre("b3"));
    // No match is a failure with code 1001, not a success with an empty list. SO-2 below does
    // exist, but only in D1.
    EXPECT_THAT(byOrder("D1", "SO-9"), ElementsAre("1001", InfraErrorCodes::dataNotExists()));
    EXPECT_THAT(byOrder("D3", "SO-2"), ElementsAre("1001", InfraErrorCodes::dataNotExists()));
}

// A node on loopback over the test's database, and this process as a client
// terminal of it: the bills stored and the answers must be those of a
// terminal with its own database.
class ArNeedBillLocalServiceNodeTest : public ArNeedBillLocalServiceTest {
protected:
    void SetUp() override
    {
        // The database and services of the base fixture must be ready before the node starts,
        // since it serves that same database.
        ArNeedBillLocalServiceTest::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        // A commit needs both handlers: one for reading and writing the rows, the other for
        // drawing the numbers.
        m_node.start(
            {std::make_shared<DataServiceApiHandler>(), std::make_shared<SequenceApiHandler>()});
    }

    // Runs a fixed series of commits and lookups and returns all answers, followed by the stored
    // rows, as one array. It has to start from the same state each time, so that two runs can be
    // compared as a whole.
    Json pass()
    {
        // With the counters gone as well, each pass numbers its bills from 001 again.
        sql(QStringLiteral("DELETE FROM ar_needbill"));
        sql(QStringLiteral("DELETE FROM gy_billbumber"));
        // A new generator for each pass gives the bill without a client ID the same UUID both
        // times. The fixture's own generator would have moved on after the first pass.
        SeededIdGenerator ids{13};
        IdGenerator::setInstance(&ids);
        ArNeedBillLocalService service;
        const std::function<Json(const SaveBillOperationResult &)> saved =
            [](const SaveBillOperationResult &r) { return r.toJson(); };
        const std::function<Json(const ArNeedBillLocal &)> one = [](const ArNeedBillLocal &r) {
            return r.toJson();
        };
        // Reduces the rows to their sorted client IDs, so the order in which they are read cannot
        // make the two passes differ.
        const std::function<Json(const QList<ArNeedBillLocal> &)> many =
            [](const QList<ArNeedBillLocal> &rows) {
                QStringList keys;
                for (const ArNeedBillLocal &row : rows)
                    keys.append(row.clientNeedBillID.value_or(QString()));
                keys.sort();
                return Json(keys);
            };

        ArNeedBillDTO fromOrder = bill("b1");
        fromOrder.referBillCode = QStringLiteral("1220");
        fromOrder.referMainCode = QStringLiteral("SO-1");
        ArNeedBillDTO cloudBill = bill("b2", 3);
        cloudBill.needBillCode = QStringLiteral("RINV-CLOUD-2");
        cloudBill.needBillID = 12;
        ArNeedBillDTO noCode = bill("b3");
        noCode.billCode.reset();

        // Places in the array: 0 to 4 are the commits (new, from the cloud, repeated, without
        // client ID, without bill code), 5 and 6 the lookups by code, 7 and 8 those by order, and
        // 9 the table itself. The test reads them by index, so a new step belongs at the end or
        // the indexes must move.
        Json answers = Json::array();
        const auto commitOf = [&](ArNeedBillDTO b, std::optional<bool> doNotSync) {
            answers.push_back(
                awaitTask(service.commitToLocal(std::move(b), doNotSync)).toJson(saved));
        };
        commitOf(fromOrder, std::nullopt);
        commitOf(cloudBill, true);
        commitOf(fromOrder, std::nullopt);
        commitOf(bill(QString()), false);
        commitOf(noCode, std::nullopt);
        answers.push_back(awaitTask(service.getLocalNeed("D1", "RINV-CLOUD-2"))
                              .toJson(one)
                              .at("data")
                              .at("clientNeedBillID"));
        answers.push_back(awaitTask(service.getLocalNeed("D1", "INV-9")).toJson(one));
        answers.push_back(awaitTask(service.getLocalNeedsByRefer("D1", "SO-1")).toJson(many));
        answers.push_back(awaitTask(service.getLocalNeedsByRefer("D1", "SO-9")).toJson(many));
        answers.push_back(bills());
        // The generator in use is a local object of this function, so the fixture's must be put
        // back before the function returns.
        IdGenerator::setInstance(&m_ids);
        return answers;
    }

    LoopbackNode m_node;
};

TEST_F(ArNeedBillLocalServiceNodeTest,
       AClientOfTheNodeStoresAndFindsBillsAsATerminalWithItsOwnDatabase)
{
    const Json local = pass();
    // These checks pin the local answers to known values first. Without them, two passes that
    // failed in the same way would count as equal.
    ASSERT_EQ(local[0]["data"]["billNumberCode"], "INV-240518-M1001") << local.dump(1);
    ASSERT_EQ(local[1]["data"]["billId"], 12);
    ASSERT_EQ(local[2], local[0]);
    ASSERT_EQ(local[4]["code"], "1001");
    ASSERT_EQ(local[5], "b2");
    ASSERT_EQ(local[6]["message"], InfraErrorCodes::dataNotExists().toStdString());
    ASSERT_EQ(local[7]["data"], Json::array({"b1"}));
    ASSERT_EQ(local[8]["code"], "1001");
    // Five commits leave three rows: the repeated one adds none, and the one without a bill code
    // is refused.
    ASSERT_EQ(local[9].size(), 3u);

    // From here on the process acts as a client of the node. The switch must come after the first
    // pass, which has to work on the database directly.
    m_node.useAsRemote(options());
    EXPECT_EQ(pass(), local);
}

} // namespace ar_need_bill_local_service_test
} // namespace
