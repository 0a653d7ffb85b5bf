#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/id_generator.h"
#include "data/basic/dept_secrets.h"
#include "dataservices/acc_information_data_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/dept_data_service.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/model/list_json.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What a terminal sees of the master services in one pass over a freshly
// seeded database.
struct Answers {
    Json customers;
    Json newCustomer;
    Json changedCustomer;
    Json settings;
    Json department;
    Json storedCustomers;

    bool operator==(const Answers &) const = default;
};

void PrintTo(const Answers &answers, std::ostream *out)
{
    *out << Json{{"customers", answers.customers},
                 {"newCustomer", answers.newCustomer},
                 {"changedCustomer", answers.changedCustomer},
                 {"settings", answers.settings},
                 {"department", answers.department},
                 {"storedCustomers", answers.storedCustomers}}
                .dump(1);
}

template<typename T>
Json answerJson(const ApiResponse<T> &answer, std::function<Json(const T &)> write)
{
    return answer.toJson(std::move(write));
}

// A node on loopback over the test's database, and this process as a client
// terminal of it; the answers of both ways must agree.
class MasterServicesNodeTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(
            false, {SyncTestRow::tableDefine(), CustomerBrief::tableDefine(),
                    AccInformationBrief::tableDefine(), DeptBrief::tableDefine(),
                    DeptUserBrief::tableDefine()}));
        m_node.start({std::make_shared<DataServiceApiHandler>()});
    }

    void TearDown() override
    {
        IdGenerator::setInstance(nullptr);
        DataServiceFixture::TearDown();
    }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    void seed()
    {
        for (const char *table :
             {"gy_customer", "gy_accinformation", "gy_department", "gy_deptuser"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        sql(QStringLiteral(
            "INSERT INTO gy_customer (clientCusID, cusCode, cusName, cellTel, priceID, stopFlag) "
            "VALUES ('c1', 'C1', 'anna', '0400', 9007199254740993, 0),"
            " ('c2', 'C2', 'Bert Andrews', NULL, NULL, 0), ('c3', 'C3', 'Carl', NULL, NULL, 1)"));
        sql(QStringLiteral("INSERT INTO gy_accinformation (itemCode, itemValue) VALUES "
                           "('QtyFormat', '2'), ('PriceFormat', '2'), ('MoneyFormat', '2'), "
                           "('DateFormat', '1'), ('DateTimeFormat', '1'), ('Currency', '3'), "
                           "('CurrencyFormat', '1'), ('EFTPOSNotPrintCustomerCopy', '0'), "
                           "('EFTPOSMerchantReceipt', '1'), ('EFTPOSDeclinedPrint', '0'), "
                           "('PaymentSpecialChargeName', 'Card fee')"));
        sql(QStringLiteral("INSERT INTO gy_deptuser (userCode, deptCode, password) VALUES "
                           "('u1', 'D1', 'stored-form')"));
        DeptBriefDTO dto = DeptBriefDTO::fromJson({{"deptCode", "D1"},
                                                   {"deptName", "Harbour St"},
                                                   {"qivID", 9007199254740993LL},
                                                   {"qivBranchToken", "branch-token-d1"},
                                                   {"eftposLink", 3}});
        DeptSecrets::keepBranchToken(dto);
        DeptBrief row;
        row.fromDTO(dto);
        ASSERT_TRUE(awaitTask(DeptDataService().addAsync(row, false,
                                                         {.providerType = ProviderTypes::local}))
                        .isSuccess());
    }

    Answers pass()
    {
        seed();
        m_ids.emplace(5);
        IdGenerator::setInstance(&*m_ids);
        CustomerDataService customers;
        Answers answers;
        const std::function<Json(const QList<CustomerBrief> &)> list =
            [](const QList<CustomerBrief> &rows) { return ListJson::toJson<CustomerBrief>(rows); };
        const std::function<Json(const CustomerBrief &)> one = [](const CustomerBrief &c) {
            return c.toJson();
        };
        CustomerQuery query;
        query.searchText = QStringLiteral("an");
        answers.customers = answerJson(awaitTask(customers.queryCustomers(query)), list);
        answers.newCustomer = answerJson(
            awaitTask(customers.saveCustomer(CustomerBrief::fromJson({{"cusName", "Dora"}}))), one);
        answers.changedCustomer =
            answerJson(awaitTask(customers.saveCustomer(
                           CustomerBrief::fromJson({{"cellTel", "0400"}, {"cusName", "Anna B"}}))),
                       one);
        answers.settings = answerJson<AccInformationSetting>(
            awaitTask(AccInformationDataService().accSettings()),
            [](const AccInformationSetting &s) { return s.toJson(); });
        answers.department = answerJson<DeptBriefDTO>(
            awaitTask(DeptDataService().getDeptDTOInfo(QStringLiteral("D1"))),
            [](const DeptBriefDTO &d) { return d.toJson(); });
        answers.storedCustomers =
            sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_customer ORDER BY clientCusID"));
        return answers;
    }

    LoopbackNode m_node;
    std::optional<SeededIdGenerator> m_ids;
};

// Waits for the node's condition-query routes (conditions/query-list,
// condition/query-one), which these services read through.
TEST_F(MasterServicesNodeTest, AClientOfTheNodeGetsTheAnswersOfALocalCopy)
{
    const Answers local = pass();
    ASSERT_EQ(local.customers.at("code"), "1000");
    ASSERT_EQ(local.customers.at("data").size(), 2u);
    ASSERT_EQ(local.changedCustomer.at("data").at("clientCusID"), "c1");
    ASSERT_EQ(local.customers.at("data").at(0).at("priceID"), 9007199254740993LL);
    ASSERT_EQ(local.settings.at("data").at("paymentSpecialChargeName"), "Card fee");
    ASSERT_EQ(local.department.at("data").at("qivBranchToken"), "branch-token-d1");
    ASSERT_EQ(local.department.at("data").at("qivID"), 9007199254740993LL);

    m_node.useAsRemote(options());
    const Answers remote = pass();
    EXPECT_EQ(remote, local);
}

TEST_F(MasterServicesNodeTest, TheNodeSendsNoBranchToken)
{
    seed();
    const LoopbackNode::Answer department = m_node.send(
        "GET", QStringLiteral("/api/gy-department/data-service/D1"), LoopbackNode::shopHeaders());
    ASSERT_EQ(department.status, 200);
    EXPECT_EQ(department.json().at("data").at("deptName"), "Harbour St");
    EXPECT_THAT(department.body.toStdString(), Not(HasSubstr("branch-token-d1")));
    EXPECT_THAT(department.body.toStdString(), Not(HasSubstr("qivBranchToken")));
}

} // namespace
