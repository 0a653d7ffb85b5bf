#include "cash_services_fixture.h"

#include "dataservices/cash_float_data_service.h"
#include "dataservices/finalise_taking_data_service.h"

#include <gmock/gmock.h>

namespace {
namespace cash_float_taking_services_test {

using ::testing::ElementsAreArray;

class CashFloatTakingServicesTest : public CashServicesFixture {
protected:
    static FinaliseTakingBillSubBrief line(const char *ssCode, double counted)
    {
        FinaliseTakingBillSubBrief item;
        item.ssCode = QString::fromLatin1(ssCode);
        item.ssName = QStringLiteral("stale name");
        item.countedAmount = counted;
        return item;
    }

    static FinaliseTakingBillBrief taking(const char *clientId, const char *createBy,
                                          const char *billTime, const char *endTime,
                                          const char *machine = "T1")
    {
        FinaliseTakingBillBrief record;
        record.clientID = QString::fromLatin1(clientId);
        record.machineID = QString::fromLatin1(machine);
        record.createBy = QString::fromLatin1(createBy);
        record.localBillTime = QString::fromLatin1(billTime);
        record.localEndTime = QString::fromLatin1(endTime);
        record.syncStatus = 1;
        record.items = QList{line("CASH", 100), line("GONE", 5)};
        return record;
    }

    // Written as the row is stored, its lines as the detail text.
    void addTaking(FinaliseTakingBillBrief record)
    {
        record.jsonDetail = PosJson::dump(PosJson::parse(
            QByteArray(R"([{"ssCode":"CASH","ssName":"stale name","countedAmount":100},)"
                       R"({"ssCode":"GONE","ssName":"stale name","countedAmount":5}])")));
        ASSERT_EQ(awaitTask(dbDataProvider().add<FinaliseTakingBillBrief>(record)), 1);
    }

    void addPeople()
    {
        sql(QStringLiteral(
            "INSERT INTO gy_person (personCode, deptCode, personName, userCode, stopFlag) VALUES "
            "('p1', 'D1', 'Pia Person', 'u1', 0), ('p2', 'D1', 'Sam Stopped', 'u2', 1), "
            "('p4', 'D1', '', 'u4', 0)"));
        sql(QStringLiteral("INSERT INTO gy_deptuser (userCode, deptCode, userName) VALUES "
                           "('u1', 'D1', 'Pia User'), ('u2', 'D1', 'Sam User'), "
                           "('u3', 'D1', NULL), ('u4', 'D1', 'Una User'), "
                           "('u9', 'D2', 'Not Here')"));
        sql(QStringLiteral("INSERT INTO gy_settlement (ssCode, ssName) VALUES ('CASH', 'Cash'), "
                           "('CARD', 'Card')"));
    }

    static QStringList ids(const QList<CashFloatReq> &rows)
    {
        QStringList found;
        for (const CashFloatReq &row : rows)
            found.append(row.requestID.value_or(QString()));
        return found;
    }
};

TEST_P(CashFloatTakingServicesTest, CashFlowLiesStrictlyBetweenItsBoundsNewestFirst)
{
    addFloat("F1", at("09:00"), 10, 0);
    addFloat("F2", at("10:00"), 0, 5);
    addFloat("F3", at("11:00"), 10, 0);
    addFloat("F4", at("10:30"), 10, 0, "T1", "D2");
    addFloat("F5", at("10:15"), 10, 0, "T2");

    struct Case {
        const char *name;
        const char *dept;
        const char *machine;
        QString start;
        QString end;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"both bounds excluded", "D1", "T1", at("09:00"), at("11:00"), {"F2"}},
        {"bounds without milliseconds",
         "D1",
         "T1",
         QStringLiteral("2024-05-20T09:00:00"),
         QStringLiteral("2024-05-20T11:00"),
         {"F2"}},
        {"a bound with a zone",
         "D1",
         "T1",
         QStringLiteral("2024-05-20T07:00:00Z"),
         QString(),
         {"F3", "F2"}},
        {"only a machine: every department",
         "",
         "T1",
         QString(),
         QString(),
         {"F3", "F4", "F2", "F1"}},
        {"nothing given", "", "", QString(), QString(), {"F3", "F4", "F5", "F2", "F1"}},
        {"only an end", "D1", "", QString(), at("10:15"), {"F2", "F1"}},
    };
    CashFloatDataService floats;
    for (const Case &c : cases) {
        CashFloatQuery query;
        if (*c.dept)
            query.deptCode = QString::fromLatin1(c.dept);
        if (*c.machine)
            query.machineID = QString::fromLatin1(c.machine);
        if (!c.start.isEmpty())
            query.startTime = c.start;
        if (!c.end.isEmpty())
            query.endTime = c.end;
        const auto answer = awaitTask(floats.queryCashFlow(query));
        ASSERT_TRUE(answer.hasSuccessData()) << c.name << " " << answer.message.toStdString();
        EXPECT_THAT(ids(*answer.data), ElementsAreArray(c.expected)) << c.name;
    }

    CashFloatQuery unreadable;
    unreadable.startTime = QStringLiteral("yesterday");
    EXPECT_EQ(awaitTask(floats.queryCashFlow(unreadable)).code, "1001");
}

TEST_P(CashFloatTakingServicesTest, TakingsCarryTheNamesOfTheirCreatorsAndMethods)
{
    addPeople();
    addTaking(taking("R1", "u1", "2024-05-18T00:00:00.000", "2024-05-18T18:00:00.000"));
    addTaking(taking("R2", "u2", "2024-05-19T00:00:00.000", "2024-05-19T18:00:00.000"));
    addTaking(taking("R3", "u3", "2024-05-20T00:00:00.000", "2024-05-20T09:00:00.000"));
    addTaking(taking("R4", "u4", "2024-05-20T00:00:00.000", "2024-05-20T08:00:00.000"));
    addTaking(taking("R5", "u9", "2024-05-17T00:00:00.000", "2024-05-17T18:00:00.000"));
    addTaking(taking("R6", "u1", "2024-05-20T00:00:00.000", "2024-05-20T07:00:00.000", "T2"));

    TakingRecordQuery query;
    query.deptCode = QStringLiteral("D1");
    FinaliseTakingDataService takings;
    const auto all = awaitTask(takings.queryFinaliseTakingsAsync(query));
    ASSERT_TRUE(all.hasSuccessData()) << all.message.toStdString();

    struct Expected {
        const char *clientId;
        std::optional<QString> createByName;
    };
    const std::vector<Expected> expected{
        {"R5", std::nullopt},                     // neither a person nor a user of the department
        {"R1", "Pia Person"},                     // an active person
        {"R2", "Sam User"},                       // a stopped person: the department's user
        {"R6", "Pia Person"}, {"R4", "Una User"}, // a person without a name
        {"R3", ""},                               // a user without a name
    };
    ASSERT_EQ(all.data->size(), qsizetype(expected.size()));
    for (qsizetype i = 0; i < all.data->size(); ++i) {
        const FinaliseTakingBillBrief &record = all.data->at(i);
        EXPECT_EQ(record.clientID, expected[i].clientId) << i;
        EXPECT_EQ(record.createByName, expected[i].createByName) << expected[i].clientId;
        ASSERT_TRUE(record.items && record.items->size() == 2) << expected[i].clientId;
        EXPECT_EQ(record.items->at(0).ssName, "Cash");
        EXPECT_EQ(record.items->at(1).ssName, "");
    }

    struct Filter {
        const char *name;
        const char *machine;
        const char *start;
        const char *end;
        const char *operatorCode;
        QStringList expected;
    };
    const std::vector<Filter> filters{
        {"a till", "T2", "", "", "", {"R6"}},
        {"a span, both ends kept", "T1", "2024-05-18", "2024-05-19T00:00:00", "", {"R1", "R2"}},
        {"a creator", "", "", "", "u1", {"R1", "R6"}},
        {"nothing in the span", "T1", "2024-06-01", "", "", {}},
    };
    for (const Filter &f : filters) {
        TakingRecordQuery filtered;
        filtered.deptCode = QStringLiteral("D1");
        if (*f.machine)
            filtered.machineID = QString::fromLatin1(f.machine);
        if (*f.start)
            filtered.startDate = QString::fromLatin1(f.start);
        if (*f.end)
            filtered.endDate = QString::fromLatin1(f.end);
        if (*f.operatorCode)
            filtered.operatorCode = QString::fromLatin1(f.operatorCode);
        const auto answer = awaitTask(takings.queryFinaliseTakingsAsync(filtered));
        ASSERT_TRUE(answer.isSuccess()) << f.name << " " << answer.message.toStdString();
        QStringList found;
        for (const FinaliseTakingBillBrief &record :
             answer.data.value_or(QList<FinaliseTakingBillBrief>()))
            found.append(record.clientID.value_or(QString()));
        EXPECT_THAT(found, ElementsAreArray(f.expected)) << f.name;
        if (f.expected.isEmpty()) {
            EXPECT_FALSE(answer.data.has_value()) << f.name;
        }
    }

    // Without a department the user of a creator who is no person cannot be read.
    query.deptCode.reset();
    const auto withoutDept = awaitTask(takings.queryFinaliseTakingsAsync(query));
    EXPECT_EQ(withoutDept.code, "1001");
    EXPECT_FALSE(withoutDept.data.has_value());
    // Unless every creator is an active person.
    query.operatorCode = QStringLiteral("u1");
    EXPECT_TRUE(awaitTask(takings.queryFinaliseTakingsAsync(query)).hasSuccessData());
}

TEST_P(CashFloatTakingServicesTest, TheLastTakingsOfATillEndedLatest)
{
    addTaking(taking("R-EARLY", "u1", "2024-05-20T00:00:00.000", "2024-05-20T12:00:00.000"));
    addTaking(taking("R-LATE", "u1", "2024-05-19T00:00:00.000", "2024-05-20T18:00:00.000"));
    addTaking(taking("R-OTHER", "u1", "2024-05-20T00:00:00.000", "2024-05-21T18:00:00.000", "T2"));

    struct Case {
        const char *name;
        const char *machine;
        const char *start;
        const char *expected;
    };
    const std::vector<Case> cases{
        {"the later end", "T1", "", "R-LATE"},
        {"within the span", "T1", "2024-05-20", "R-EARLY"},
        {"another till", "T2", "", "R-OTHER"},
        {"a till without takings", "T3", "", nullptr},
        // The till is always a condition.
        {"no till", "", "", nullptr},
    };
    FinaliseTakingDataService takings;
    for (const Case &c : cases) {
        TakingRecordQuery query;
        if (*c.machine)
            query.machineID = QString::fromLatin1(c.machine);
        if (*c.start)
            query.startDate = QString::fromLatin1(c.start);
        const auto answer = awaitTask(takings.queryLastOneAsync(query));
        ASSERT_TRUE(answer.isSuccess()) << c.name << " " << answer.message.toStdString();
        const std::optional<QString> expected =
            c.expected ? std::optional<QString>(c.expected) : std::nullopt;
        EXPECT_EQ(answer.data ? answer.data->clientID : std::nullopt, expected) << c.name;
    }
}

TEST_P(CashFloatTakingServicesTest, SavedTakingsKeepTheirLinesWhereTheTableIs)
{
    FinaliseTakingBillBrief record =
        taking("R1", "u1", "2024-05-20T00:00:00.000", "2024-05-20T18:00:00.000");
    // A detail text left from an earlier state loses to the lines.
    record.jsonDetail = QStringLiteral(R"([{"ssCode":"OLD"}])");
    const auto saved = awaitTask(FinaliseTakingDataService().saveFinaliseTakingAsync(record));
    ASSERT_TRUE(saved.isSuccess()) << saved.message.toStdString();
    EXPECT_EQ(saved.data, 1);

    const Json rows = sqliteCli(
        dbFile(), QStringLiteral("SELECT clientID, jsonDetail, syncStatus FROM ar_takingsbill"));
    ASSERT_EQ(rows.size(), 1u);
    const Json lines =
        PosJson::parse(QByteArray::fromStdString(rows[0]["jsonDetail"].get<std::string>()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["ssCode"], "CASH");
    EXPECT_EQ(lines[0]["countedAmount"], 100.0);
    EXPECT_EQ(lines[1]["ssCode"], "GONE");
    EXPECT_EQ(rows[0]["syncStatus"], 1);

    // Read back through the service, the lines come from the stored text.
    TakingRecordQuery query;
    query.machineID = QStringLiteral("T1");
    const auto last = awaitTask(FinaliseTakingDataService().queryLastOneAsync(query));
    ASSERT_TRUE(last.hasSuccessData());
    ASSERT_TRUE(last.data->items.has_value());
    EXPECT_EQ(last.data->items->size(), 2);
}

INSTANTIATE_TEST_SUITE_P(LocalAndThroughNode, CashFloatTakingServicesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "ThroughNode" : "Local";
                         });

} // namespace cash_float_taking_services_test
} // namespace
