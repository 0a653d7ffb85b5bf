#include "data_service_fixture.h"

#include "common/id_generator.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/supplier_data_service.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

CustomerUniqueQuery unique(const char *cusCode, const char *clientCusID = "",
                           const char *identityCode = "", const char *memberCode = "")
{
    CustomerUniqueQuery query;
    query.cusCode = QString::fromLatin1(cusCode);
    query.clientCusID = QString::fromLatin1(clientCusID);
    query.identityCode = QString::fromLatin1(identityCode);
    query.memberCode = QString::fromLatin1(memberCode);
    return query;
}

CustomerQuery search(const char *text, std::optional<bool> byMobile = std::nullopt,
                     std::optional<bool> byEmail = std::nullopt,
                     std::optional<bool> byName = std::nullopt)
{
    CustomerQuery query;
    if (text)
        query.searchText = QString::fromLatin1(text);
    query.byMobile = byMobile;
    query.byEmail = byEmail;
    query.byCustomeName = byName;
    return query;
}

class CustomerSupplierDataServicesTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        InfrastructureStartup::registerServices({});
        IdGenerator::setInstance(&m_ids);
        awaitTask(InfrastructureStartup::initDatabase(false, {SyncTestRow::tableDefine(),
                                                              CustomerBrief::tableDefine(),
                                                              SupplierBrief::tableDefine()}));
    }

    void TearDown() override
    {
        IdGenerator::setInstance(nullptr);
        DataServiceFixture::TearDown();
    }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    Json customers() const
    {
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT * FROM gy_customer ORDER BY clientCusID"));
    }

    void store(const QList<Json> &rows)
    {
        QList<CustomerBrief> list;
        for (const Json &row : rows)
            list.append(CustomerBrief::fromJson(row));
        ASSERT_TRUE(awaitTask(m_customers.addListAsync(list)).isSuccess());
    }

    static QStringList idsOf(const ApiResponse<QList<CustomerBrief>> &answer)
    {
        QStringList ids;
        if (answer.data)
            for (const CustomerBrief &customer : *answer.data)
                ids.append(customer.clientCusID.value_or(QString()));
        return ids;
    }

    SeededIdGenerator m_ids{11};
    CustomerDataService m_customers;
};

TEST_F(CustomerSupplierDataServicesTest, AUniqueCustomerMatchesEveryGivenField)
{
    store({{{"clientCusID", "id1"}, {"cusCode", "C1"}, {"memberCode", "M1"}},
           {{"clientCusID", "id2"}, {"cusCode", "C2"}},
           {{"clientCusID", "walk-in"}, {"cusCode", "C0"}, {"identityCode", "POS-DEFAULT-USER"}}});
    const struct {
        const char *name;
        CustomerUniqueQuery query;
        std::optional<QString> found;
    } cases[] = {
        {"by code", unique("C2", "id1"), "id2"},
        {"code 0 looks up the id", unique("0", "id2"), "id2"},
        {"nothing given", unique(""), "id1"},
        {"walk-in", unique("", "", "POS-DEFAULT-USER"), "walk-in"},
        {"member and code", unique("C1", "", "", "M1"), "id1"},
        {"member of another", unique("C2", "", "", "M1"), std::nullopt},
        {"no such id", unique("", "id9"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = awaitTask(m_customers.queryUniqueCustomer(c.query));
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(answer.data ? answer.data->clientCusID : std::nullopt, c.found);
    }

    sql(QStringLiteral("DROP TABLE gy_customer"));
    const auto failed = awaitTask(m_customers.queryUniqueCustomer(unique("C1")));
    EXPECT_EQ(failed.code, "1001");
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("no such table"));
}

TEST_F(CustomerSupplierDataServicesTest, ASearchLooksInTheFlaggedColumnsAndSortsByName)
{
    // Each customer holds the text "x7" in one searched column only.
    store({{{"clientCusID", "member"}, {"cusName", "Zed"}, {"memberCode", "x7"}},
           {{"clientCusID", "phone"}, {"cusName", "bert"}, {"telephone", "x7"}},
           {{"clientCusID", "fax"}, {"cusName", "Carl"}, {"fax", "x7"}},
           {{"clientCusID", "mobile"}, {"cusName", "anna"}, {"cellTel", "x7"}},
           {{"clientCusID", "mail"}, {"cusName", "Dora"}, {"email", "x7"}},
           {{"clientCusID", "identity"}, {"cusName", "eve"}, {"identityCode", "x7"}},
           {{"clientCusID", "name"}, {"cusName", "fx7"}},
           {{"clientCusID", "contact"}, {"contactName", "x7"}},
           {{"clientCusID", "none"}, {"cusName", "Gus"}, {"notes", "x7"}},
           {{"clientCusID", "blank"}}});

    const struct {
        const char *name;
        CustomerQuery query;
        QStringList ids;
    } cases[] = {
        {"all columns without a flag",
         search(" x7 ", false, false, false),
         {"contact", "mobile", "phone", "fax", "mail", "identity", "name", "member"}},
        {"mobile", search("x7", true), {"mobile", "phone", "fax", "member"}},
        {"e-mail", search("x7", std::nullopt, true), {"mail", "member"}},
        {"name",
         search("x7", std::nullopt, std::nullopt, true),
         {"contact", "identity", "name", "member"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = awaitTask(m_customers.queryCustomers(c.query));
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        EXPECT_EQ(idsOf(answer), c.ids);
    }

    const auto everyone = awaitTask(m_customers.queryCustomers(search(nullptr)));
    ASSERT_TRUE(everyone.hasSuccessData());
    EXPECT_EQ(everyone.data->size(), 10);

    CustomerQuery unflagged = search("x7");
    const CustomerCondition condition = CustomerDataService::customerSearch(unflagged);
    EXPECT_EQ(unflagged.byMobile, true);
    EXPECT_EQ(unflagged.byEmail, true);
    EXPECT_EQ(unflagged.byCustomeName, true);
    EXPECT_EQ(condition.whereArgs, SqlArgs(8, Json("%x7%")));

    // Blanks only: "%%" matches any customer with a value, even an empty
    // one, in a searched column.
    const auto blanks = awaitTask(m_customers.queryCustomers(search("   ")));
    ASSERT_TRUE(blanks.hasSuccessData());
    EXPECT_EQ(blanks.data->size(), 9);
    EXPECT_FALSE(idsOf(blanks).contains("blank"));
    sql(QStringLiteral("UPDATE gy_customer SET email = '' WHERE clientCusID = 'blank'"));
    EXPECT_TRUE(idsOf(awaitTask(m_customers.queryCustomers(search("   ")))).contains("blank"));
}

TEST_F(CustomerSupplierDataServicesTest, AMobileIsFoundAsPeopleWriteIt)
{
    // A member registered at the till keeps its number apart from the
    // region and without the trunk zero; the cloud's customers carry it.
    // Two more differ from the member only by that zero or by the country.
    store({{{"clientCusID", "registered"}, {"cusName", "a registered"}, {"region", "+61"}, {"cellTel", "412555777"}},
           {{"clientCusID", "zero"}, {"cusName", "b zero"}, {"region", "+61"}, {"cellTel", "0412555777"}},
           {{"clientCusID", "kiwi"}, {"cusName", "c kiwi"}, {"region", "+64"}, {"cellTel", "412555777"}},
           {{"clientCusID", "seeded"}, {"cusName", "d seeded"}, {"region", "+61"}, {"cellTel", "0412000001"}},
           {{"clientCusID", "spaced"}, {"cusName", "e spaced"}, {"region", "+61"}, {"cellTel", "0412 000-002"}},
           {{"clientCusID", "neighbour"}, {"cusName", "f neighbour"}, {"region", "+61"}, {"cellTel", "0412555778"}}});
    const QStringList member{"registered", "zero", "kiwi"};
    const QStringList australian{"registered", "zero"};
    const struct {
        const char *text;
        QStringList ids;
    } cases[] = {
        {"0412555777", member},
        {"412555777", member},
        {"+61412555777", australian},
        {"+61 412 555 777", australian},
        {"0061412555777", australian},
        {"0412 555 777", member},
        {"0412-555-777", member},
        {"(04) 1255 5777", member},
        {"+64412555777", {"kiwi"}},
        {"0412000001", {"seeded"}},
        {"412000001", {"seeded"}},
        {"+61412000001", {"seeded"}},
        {"+61 412 000 001", {"seeded"}},
        {"0412000002", {"spaced"}},
        {"+61412000002", {"spaced"}},
        {"0412555779", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        for (const std::optional<bool> byMobile : {std::optional<bool>(true), std::optional<bool>()}) {
            const auto answer = awaitTask(m_customers.queryCustomers(search(c.text, byMobile)));
            ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
            EXPECT_EQ(idsOf(answer), c.ids);
        }
    }
    // The number is no search of the e-mail or the name.
    EXPECT_TRUE(idsOf(awaitTask(m_customers.queryCustomers(search("0412555777", false, true, true)))).isEmpty());
}

TEST_F(CustomerSupplierDataServicesTest, NamesAreFoundAsGivenAndAFailedQueryAnswersFailure)
{
    store({{{"clientCusID", "1"}, {"cusName", "Bob Smith"}},
           {{"clientCusID", "2"}, {"cusName", "alice smith"}},
           {{"clientCusID", "3"}, {"cusName", "Carol"}}});
    const auto found = awaitTask(m_customers.listCustomersByName(QStringLiteral("smith")));
    ASSERT_TRUE(found.hasSuccessData());
    EXPECT_EQ(idsOf(found), (QStringList{"2", "1"}));
    // Not trimmed: the blank must be there.
    EXPECT_EQ(idsOf(awaitTask(m_customers.listCustomersByName(QStringLiteral(" Carol")))),
              QStringList{});

    sql(QStringLiteral("DROP TABLE gy_customer"));
    const auto failed = awaitTask(m_customers.listCustomersByName(QStringLiteral("smith")));
    EXPECT_EQ(failed.code, "1001");
    EXPECT_THAT(failed.message.toStdString(), HasSubstr("no such table"));
}

TEST_F(CustomerSupplierDataServicesTest, SavingFindsTheStoredCustomerInItsOrder)
{
    const QList<Json> seed{
        {{"clientCusID", "byId"}, {"cusCode", "C1"}, {"cellTel", "0400"}},
        {{"clientCusID", "stopped"}, {"cusCode", "C2"}, {"cellTel", "0411"}, {"stopFlag", 1}},
        {{"clientCusID", "byMail"}, {"cusCode", "C3"}, {"email", "m@x.test"}},
        {{"clientCusID", "byCode"}, {"cusCode", "C4"}, {"desAddress", "Dock 4"}},
        {{"clientCusID", "member"}, {"cusCode", "C5"}, {"cellTel", "0422"}, {"memberCode", "M-1"}}};
    const struct {
        const char *name;
        Json given;
        const char *storedAs;
    } cases[] = {
        {"id first", {{"clientCusID", "byId"}, {"email", "m@x.test"}, {"cusCode", "C4"}}, "byId"},
        {"mobile of a customer not stopped",
         {{"clientCusID", "unknown"}, {"cellTel", "0400"}, {"cusCode", "C4"}},
         "byId"},
        {"a stopped mobile goes on by code", {{"cellTel", "0411"}, {"cusCode", "C4"}}, "byCode"},
        {"e-mail without mobile", {{"email", "m@x.test"}, {"cusCode", "C4"}}, "byMail"},
        {"code whatever the stop flag", {{"cusCode", "C2"}}, "stopped"},
        // A shared phone never hands one member's record to another person.
        {"another member's mobile goes on by code",
         {{"cellTel", "0422"}, {"memberCode", "M-2"}, {"cusCode", "C4"}},
         "byCode"},
        {"a member's mobile for a customer without one goes on by code",
         {{"cellTel", "0422"}, {"cusCode", "C4"}},
         "byCode"},
        {"the same member's mobile", {{"cellTel", "0422"}, {"memberCode", "M-1"}}, "member"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM gy_customer"));
        store(seed);
        Json given = c.given;
        given["cusName"] = "Renamed";
        const auto saved = awaitTask(m_customers.saveCustomer(CustomerBrief::fromJson(given)));
        ASSERT_TRUE(saved.hasSuccessData()) << saved.message.toStdString();
        EXPECT_EQ(saved.data->clientCusID, QString::fromLatin1(c.storedAs));
        EXPECT_EQ(saved.data->cusName, QStringLiteral("Renamed"));
        EXPECT_EQ(saved.data->syncStatus, 1);
        EXPECT_EQ(customers().size(), seed.size());
        const Json row =
            sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_customer WHERE clientCusID = '%1'")
                                    .arg(QLatin1String(c.storedAs)))[0];
        EXPECT_EQ(row.at("cusName"), "Renamed");
        EXPECT_EQ(row.at("syncStatus"), 1);
        // The stored record keeps its code and what the editor does not change.
        for (const Json &stored : seed) {
            if (stored.at("clientCusID") != c.storedAs)
                continue;
            EXPECT_EQ(row.at("cusCode"), stored.at("cusCode"));
            EXPECT_EQ(row.at("desAddress"), stored.value("desAddress", Json(nullptr)));
        }
    }
    EXPECT_EQ(pushedRows(), (QList<int>{1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(CustomerSupplierDataServicesTest, ANewCustomerGetsAMemberIdOrAFreshUuid)
{
    options().merchantID = QStringLiteral("MERCH-9");
    // printf '%s' 'MEM-42MERCH-9' | md5sum
    EXPECT_EQ(CustomerDataService::encrypt(QStringLiteral("MEM-42MERCH-9")),
              QStringLiteral("c292c2db859b9e83415ab0b7cdc8830f"));

    const auto member = awaitTask(m_customers.saveCustomer(
        CustomerBrief::fromJson({{"clientCusID", "carried"}, {"memberCode", "MEM-42"}})));
    ASSERT_TRUE(member.hasSuccessData());
    EXPECT_EQ(member.data->clientCusID, QStringLiteral("c292c2db859b9e83415ab0b7cdc8830f"));

    QStringList fresh;
    for (int i = 0; i < 2; ++i) {
        const auto saved = awaitTask(m_customers.saveCustomer(
            CustomerBrief::fromJson({{"clientCusID", "carried"}, {"cusName", "Walk"}})));
        ASSERT_TRUE(saved.hasSuccessData());
        const QString id = saved.data->clientCusID.value_or(QString());
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(id.at(14), u'4');
        fresh.append(id);
    }
    EXPECT_NE(fresh[0], fresh[1]);

    // Without a merchant even a member gets a random id.
    options().merchantID.reset();
    const auto noMerchant =
        awaitTask(m_customers.saveCustomer(CustomerBrief::fromJson({{"memberCode", "MEM-43"}})));
    ASSERT_TRUE(noMerchant.hasSuccessData());
    EXPECT_EQ(noMerchant.data->clientCusID.value_or(QString()).size(), 36);

    const Json stored = customers();
    ASSERT_EQ(stored.size(), 4u);
    for (const Json &row : stored)
        EXPECT_NE(row.at("clientCusID"), "carried");
}

TEST_F(CustomerSupplierDataServicesTest, AFailedLookUpOrWriteAnswersFailureAndWritesNothing)
{
    store({{{"clientCusID", "c1"}, {"cusCode", "C1"}, {"cellTel", "0400"}}});
    const Json before = customers();

    // A look-up that fails on its condition: the id read passes, the mobile
    // read meets a column that is gone.
    sql(QStringLiteral("ALTER TABLE gy_customer RENAME COLUMN cellTel TO cellTelOld"));
    const auto lookUp = awaitTask(m_customers.saveCustomer(
        CustomerBrief::fromJson({{"cellTel", "0400"}, {"cusCode", "C1"}})));
    EXPECT_EQ(lookUp.code, "1001");
    EXPECT_THAT(lookUp.message.toStdString(), HasSubstr("cellTel"));
    sql(QStringLiteral("ALTER TABLE gy_customer RENAME COLUMN cellTelOld TO cellTel"));
    EXPECT_EQ(customers(), before);

    for (const char *kind : {"INSERT", "UPDATE"})
        sql(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON gy_customer BEGIN "
                           "SELECT RAISE(ABORT, 'disk refused'); END")
                .arg(QLatin1String(kind)));
    for (const Json &given : {Json{{"cusCode", "C9"}}, Json{{"cusCode", "C1"}}}) {
        SCOPED_TRACE(given.dump());
        const auto written = awaitTask(m_customers.saveCustomer(CustomerBrief::fromJson(given)));
        EXPECT_EQ(written.code, "1001");
        EXPECT_THAT(written.message.toStdString(), HasSubstr("disk refused"));
    }
    EXPECT_EQ(customers(), before);
}

TEST_F(CustomerSupplierDataServicesTest, TheDepartmentsSupplierOrTheFirst)
{
    SupplierDataService suppliers;
    const auto departmentOf = [](const char *dept) {
        SupplierUniqueQuery query;
        query.linkAsDeptCode = QString::fromLatin1(dept);
        return query;
    };
    const auto none = awaitTask(suppliers.queryUniqueSupplier(departmentOf("")));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.data.has_value());

    ASSERT_TRUE(
        awaitTask(suppliers.addListAsync({SupplierBrief::fromJson({{"supplierCode", "S1"}}),
                                          SupplierBrief::fromJson(
                                              {{"supplierCode", "S2"}, {"linkAsDeptCode", "D2"}})}))
            .isSuccess());
    const struct {
        const char *dept;
        std::optional<QString> found;
    } cases[] = {{"", "S1"}, {"D2", "S2"}, {"D3", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dept);
        const auto answer = awaitTask(suppliers.queryUniqueSupplier(departmentOf(c.dept)));
        ASSERT_TRUE(answer.isSuccess());
        EXPECT_EQ(answer.data ? answer.data->supplierCode : std::nullopt, c.found);
    }
}

} // namespace
