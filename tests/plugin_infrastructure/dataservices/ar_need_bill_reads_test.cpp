/*
 * Tests the reads of ArNeedBillService, first against a terminal's stored data and then against a
 * simulated cloud. The local tests write bills and payments straight into the database, read them
 * back through the service, and run twice: once on the database itself and once through a loopback
 * node. Bills start as a compact Bill, which billOf turns into a full DTO, and a test then changes
 * the fields it is about. In the local tests names come from one set of master data, so expected
 * texts such as "Ann Lee" or "Box of 12" trace back to seedMasterData. The cloud tests post rows
 * to the simulator and call the same service; several also inspect the requests it recorded.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/basic/customer_brief.h"
#include "data/basic/dept_user_brief.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/loopback_node.h"
#include "utils/time/time_text.h"

#include <gmock/gmock.h>

#include <functional>

namespace {
namespace ar_need_bill_reads_test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One bill line in short form. The amount is not tied to the bill's: a Bill of 100.0 with default
// lines still carries one line of 10. An empty serial means that the line gets no serial list at
// all.
struct Line {
    const char *matInCode;
    double amount = 10;
    const char *serial = "";
};

// The tests fill this aggregate by position, as in Bill{"c-2", "CN-1", 3, -4.0}, so moving or
// inserting a field silently changes what those lists mean. The text fields are bare pointers that
// own nothing; the callers pass string literals.
struct Bill {
    const char *clientId;
    const char *code;
    // The tests use 1 for invoices and 3 for credit notes, which they give negative amounts except
    // where a filter needs another value.
    qint64 needType = 1;
    // nullopt leaves billAmount unset in the DTO, which is not the same as zero: the receivable
    // query never lists such a bill.
    std::optional<double> amount = 10.0;
    const char *billDate = "2024-05-20T00:00:00.000";
    const char *localBillTime = "2024-05-20T10:00:00.000";
    const char *paymentMethods = "CASH;";
    const char *cusCode = "C1";
    const char *saleOrder = "";
    QList<Line> lines = {{"M1-A"}};
};

// Turns the short form into a DTO with department D1, machine T1 and maker U1. No customer, maker
// or product names are set, so a name in an answer must have been looked up, unless the test put
// it there itself.
ArNeedBillDTO billOf(const Bill &b)
{
    ArNeedBillDTO bill;
    bill.clientNeedBillID = QString::fromLatin1(b.clientId);
    bill.needBillCode = QString::fromLatin1(b.code);
    bill.needType = b.needType;
    // Type 3 gets its own bill code; every other type shares the invoice's.
    bill.billCode = b.needType == 3 ? QStringLiteral("0220") : QStringLiteral("0210");
    bill.deptCode = QStringLiteral("D1");
    bill.machineID = QStringLiteral("T1");
    bill.billDate = QString::fromLatin1(b.billDate);
    bill.localBillTime = QString::fromLatin1(b.localBillTime);
    bill.paymentMethods = QString::fromLatin1(b.paymentMethods);
    bill.cusCode = QString::fromLatin1(b.cusCode);
    // An empty sale order stays unset instead of being stored as empty text, so the bill belongs
    // to no order.
    if (*b.saleOrder)
        bill.referMainCode = QString::fromLatin1(b.saleOrder);
    if (b.amount)
        bill.billAmount = *b.amount;
    bill.maker = QStringLiteral("U1");
    // The make time copies the local time. The outstanding list is ordered by make time, so a test
    // of that order has to change makeTime after this call.
    bill.makeTime = bill.localBillTime;
    QList<ArNeedBillItemDTO> lines;
    for (const Line &l : b.lines) {
        ArNeedBillItemDTO line;
        line.matInCode = QString::fromLatin1(l.matInCode);
        line.unitCode = QStringLiteral("EA");
        line.quantity = 1.0;
        line.billAmount = l.amount;
        // Only a line with a serial number gets serialItems; on the others the list stays absent,
        // not empty.
        if (*l.serial) {
            SalesSerialSubDTO serial;
            serial.serialNumber = QString::fromLatin1(l.serial);
            line.serialItems = QList<SalesSerialSubDTO>{serial};
        }
        lines.append(line);
    }
    bill.items = lines;
    return bill;
}

// Collects the bill codes in the order of the answer, so the matchers check sorting as well as
// content. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value. A failed answer is therefore reported here even where the expected list is empty.
QStringList codesOf(const ApiResponse<QList<ArNeedBillDTO>> &answer)
{
    EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
    QStringList codes;
    for (const ArNeedBillDTO &bill : answer.data.value_or(QList<ArNeedBillDTO>()))
        codes.append(bill.needBillCode.value_or(QString()));
    return codes;
}

// The reads on a terminal with its own database, and as a client of a node
// on loopback that serves the same file: both must answer alike.
class ArNeedBillReadsTest : public DataServiceFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The payment table is added before the base SetUp runs, as the payment tests store
    // SalesPaymentLocal rows. The master data goes in before the node starts, so both kinds of
    // terminal begin with the same rows.
    void SetUp() override
    {
        moreTableDefines = {SalesPaymentLocal::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        seedMasterData();
        // The parameter chooses the terminal: false reads its own database, true starts the node
        // and then points the options at it. The test bodies do not look at the parameter, so
        // their expectations hold for both.
        if (GetParam()) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

    // Stores product M1 with variants M1-A and M1-B, units EA and BOX, customers C1 to C3 and user
    // U1. M9-X is left out on purpose: tests use it as a line whose product is unknown. An ASSERT
    // that fails here leaves only this helper, not the SetUp that called it.
    void seedMasterData()
    {
        MaterialInfoBrief product;
        product.materialCode = QStringLiteral("M1");
        product.identityCode = QStringLiteral("ID-ONE");
        product.materialName = QStringLiteral("Tea");
        product.materialName2 = QStringLiteral("Tee");
        product.model = QStringLiteral("T-100");
        product.materialSortCode = QStringLiteral("S1");
        product.materialSortName = QStringLiteral("Drinks");
        // The stock unit differs from the EA that billOf puts on each line, so a test can tell the
        // line's own unit from the one filled in from the product.
        product.hsUnitCode = QStringLiteral("BOX");
        product.hsUnitRatio = 12;
        product.allowRewardPoint = true;
        ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(product)), 1);
        for (const char *code : {"M1-A", "M1-B"}) {
            // As pulled: the stored text keeps the attributes of the extension.
            const MaterialBrief variant = MaterialBrief::fromJson(Json{
                {"matInCode", code},
                {"materialCode", "M1"},
                {"colorName", "Green"},
                {"jsonContent",
                 R"({"attributes":[{"attributeCode":"SZ","attributeName":"Large","price":2}]})"}});
            ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialBrief>(variant)), 1);
        }
        for (const auto &[code, name] : {std::pair{"EA", "Each"}, std::pair{"BOX", "Box of 12"}}) {
            MaterialUnitBrief unit;
            unit.materialCode = QStringLiteral("M1");
            unit.unitCode = QString::fromLatin1(code);
            unit.unitName = QString::fromLatin1(name);
            ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialUnitBrief>(unit)), 1);
        }
        // C1 and C2 share the surname Lee and C3 does not, which lets a search for part of a name
        // match two customers and leave one out.
        for (const auto &[code, name] :
             {std::pair{"C1", "Ann Lee"}, std::pair{"C2", "Bo Lee"}, std::pair{"C3", "Cy Ng"}}) {
            CustomerBrief customer;
            customer.clientCusID = QStringLiteral("cc-") + QString::fromLatin1(code);
            customer.cusCode = QString::fromLatin1(code);
            customer.cusName = QString::fromLatin1(name);
            ASSERT_EQ(awaitTask(dbDataProvider().add<CustomerBrief>(customer)), 1);
        }
        DeptUserBrief user;
        user.userCode = QStringLiteral("U1");
        user.deptCode = QStringLiteral("D1");
        user.userName = QStringLiteral("Una");
        ASSERT_EQ(awaitTask(dbDataProvider().add<DeptUserBrief>(user)), 1);
    }

    // Writes through the database provider and not through the service, so the read under test is
    // the only service call involved. The rows land in the file the node serves, and so a client
    // of the node sees them too.
    void store(const ArNeedBillDTO &bill)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(bill))),
                  1);
    }
    void store(const Bill &b) { store(billOf(b)); }

    // The department is set before the caller's function runs, so that function can replace it, as
    // the D2 check does. The function must not be empty, since calling an empty std::function
    // throws.
    ApiResponse<QList<ArNeedBillDTO>> query(const std::function<void(ArNeedQC &)> &set)
    {
        ArNeedQC q;
        q.deptCode = QStringLiteral("D1");
        set(q);
        return awaitTask(m_bills.queryArNeeds(q));
    }
    // The same query through the read of the bills' totals.
    ApiResponse<QList<ArNeedBillDTO>> totals(const std::function<void(ArNeedQC &)> &set)
    {
        ArNeedQC q;
        q.deptCode = QStringLiteral("D1");
        set(q);
        return awaitTask(m_bills.queryArNeedTotals(q));
    }

    ArNeedBillService m_bills;
    // Started only when the parameter is true.
    LoopbackNode m_node;
};

TEST_P(ArNeedBillReadsTest, OneBillIsReadByItsClientIdWithNamesFromTheMasterData)
{
    Bill b{"c-1", "INV-1"};
    // The first line's product is stored and the second's is not, so a single read shows both the
    // filled line and the untouched one.
    b.lines = {{"M1-A"}, {"M9-X"}};
    store(b);

    ArNeedIdSet ids;
    ids.needBillId = 99; // not used locally
    ids.clientNeedBillID = QStringLiteral("c-1");
    const ApiResponse<ArNeedBillDTO> byId = awaitTask(m_bills.getOneByID(ids));
    // The blanks around the id must not matter: this has to find the same bill as the read by the
    // exact id.
    const ApiResponse<ArNeedBillDTO> byRequest =
        awaitTask(m_bills.getOneByRequestID(QStringLiteral(" c-1 "), false));
    for (const auto *answer : {&byId, &byRequest}) {
        ASSERT_TRUE(answer->hasSuccessData()) << answer->message.toStdString();
        const ArNeedBillDTO &bill = *answer->data;
        EXPECT_EQ(bill.needBillCode, "INV-1");
        EXPECT_EQ(bill.cusName, "Ann Lee");
        EXPECT_EQ(bill.makerName, "Una");
        ASSERT_EQ(bill.items->size(), 2);
        // billOf gave this line only a product code, unit, quantity and amount. The other values
        // checked below are reached from M1-A through its product M1 and that product's units.
        const ArNeedBillItemDTO &line = bill.items->at(0);
        EXPECT_EQ(line.materialCode, "M1");
        EXPECT_EQ(line.materialIdentityCode, "ID-ONE");
        EXPECT_EQ(line.materialName, "Tea");
        EXPECT_EQ(line.materialName2, "Tee");
        EXPECT_EQ(line.model, "T-100");
        EXPECT_EQ(line.materialSortName, "Drinks");
        EXPECT_EQ(line.colorName, "Green");
        EXPECT_EQ(line.unitName, "Each");
        // The line had no stock unit: the product's, with its name.
        EXPECT_EQ(line.hsUnitCode, "BOX");
        EXPECT_EQ(line.hsUnitName, "Box of 12");
        EXPECT_EQ(line.hsUnitRatio, JsonNumber(12.0));
        EXPECT_TRUE(line.allowRewardPoint);
        // No multiplier was seeded, so the answer has to supply zero instead of leaving the value
        // absent.
        EXPECT_EQ(line.rewardPointsMultiplier, JsonNumber(0.0));
        // The stored attribute also holds a price of 2. Only its code and name may reach the line,
        // which is why the whole JSON text is compared.
        ASSERT_TRUE(line.materialAttributes.has_value());
        EXPECT_EQ(PosJson::dump(Json(*line.materialAttributes)),
                  R"([{"attributeCode":"SZ","attributeName":"Large"}])");
        // A product not stored leaves its line as it was.
        EXPECT_FALSE(bill.items->at(1).materialName.has_value());
        EXPECT_FALSE(bill.items->at(1).unitName.has_value());
    }

    // The two reads treat an unknown bill differently. By id the answer is a success without data;
    // by request id it is error 1001 with the "not exists" message. Callers have to check for data
    // after a successful read by id.
    ids.clientNeedBillID = QStringLiteral("c-9");
    const auto none = awaitTask(m_bills.getOneByID(ids));
    EXPECT_TRUE(none.isSuccess()) << none.message.toStdString();
    EXPECT_FALSE(none.data.has_value());
    const auto missing = awaitTask(m_bills.getOneByRequestID(QStringLiteral("c-9"), false));
    EXPECT_EQ(missing.code, "1001");
    EXPECT_EQ(missing.message, InfraErrorCodes::dataNotExists());
}

TEST_P(ArNeedBillReadsTest, ABillWithoutMakerDepartmentOrLinesStillReads)
{
    // billOf fills maker, department and lines, so each is taken away again. Without a maker there
    // is nobody to look up, and makerName has to stay absent.
    ArNeedBillDTO bare = billOf({"c-2", "INV-2"});
    bare.maker.reset();
    bare.deptCode.reset();
    bare.items.reset();
    // Customer C1 is still set and is stored as Ann Lee, so a fresh lookup would show up as a
    // changed name.
    bare.cusName = QStringLiteral("Given Name");
    store(bare);

    ArNeedIdSet ids;
    ids.clientNeedBillID = QStringLiteral("c-2");
    for (const auto &answer :
         {awaitTask(m_bills.getOneByID(ids)), awaitTask(m_bills.getOneByRequestID("c-2", false))}) {
        ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        // The bill was stored with no list at all, yet the answer holds an empty one, so a reader
        // can loop over the lines without testing for their presence.
        ASSERT_TRUE(answer.data->items.has_value());
        EXPECT_TRUE(answer.data->items->isEmpty());
        EXPECT_FALSE(answer.data->makerName.has_value());
        // A name the bill carries is not looked up again.
        EXPECT_EQ(answer.data->cusName, "Given Name");
    }
}

TEST_P(ArNeedBillReadsTest, TheBillsOfASaleOrderComeFromAnyDepartment)
{
    Bill paid{"c-1", "INV-1"};
    paid.saleOrder = "SO-1";
    ArNeedBillDTO first = billOf(paid);
    first.ePayAmount = 10.0;
    first.balance = 0.0;
    // This bill is moved to D2 while the second stays in D1. Finding both proves that the read by
    // sale order does not filter by department.
    first.deptCode = QStringLiteral("D2");
    store(first);
    Bill second{"c-2", "CN-1", 3, -4.0};
    second.saleOrder = "SO-1";
    store(second);
    // Has no sale order and must therefore stay out of the list for SO-1.
    store(Bill{"c-3", "INV-3"});

    const auto invoice = awaitTask(m_bills.getUnpaidInvoiceBySaleOrder(QStringLiteral(" SO-1 ")));
    ASSERT_TRUE(invoice.hasSuccessData()) << invoice.message.toStdString();
    // The first bill of the order, though it is paid.
    EXPECT_EQ(invoice.data->needBillCode, "INV-1");
    EXPECT_THAT(codesOf(awaitTask(m_bills.getArNeedListBySaleOrder(QStringLiteral("SO-1")))),
                ElementsAre("INV-1", "CN-1"));

    // An empty order code counts as nothing asked for: success without data. A code that matches
    // no bill, such as SO-9, gives the "not exists" message instead.
    const auto empty = awaitTask(m_bills.getUnpaidInvoiceBySaleOrder(QString()));
    EXPECT_TRUE(empty.isSuccess());
    EXPECT_FALSE(empty.data.has_value());
    EXPECT_FALSE(awaitTask(m_bills.getArNeedListBySaleOrder(QString())).data.has_value());
    EXPECT_EQ(awaitTask(m_bills.getUnpaidInvoiceBySaleOrder("SO-9")).message,
              InfraErrorCodes::dataNotExists());
    EXPECT_EQ(awaitTask(m_bills.getArNeedListBySaleOrder("SO-9")).message,
              InfraErrorCodes::dataNotExists());
}

TEST_P(ArNeedBillReadsTest, TheReceivableQueryKeepsWhatEveryGivenFilterMatches)
{
    // The bill date is the earliest of the set but the local time is the latest. INV-1 therefore
    // leads the list, falls before the bill date range, and lies exactly on the excluded end of
    // the local time range. Its settlement code 11 must not answer a search for 1.
    store(Bill{"c-1", "INV-1", 1, 100.0, "2024-05-19T00:00:00.000", "2024-05-21T09:00:00.000",
               "11;"});
    // One cent above the price bound of 100, with code 1 as the second of two settlements. It uses
    // the other variant, M1-B, which still leads to product M1, and it is the only bill with a
    // serial number, stored in lower case.
    store(Bill{"c-2",
               "INV-2",
               1,
               100.01,
               "2024-05-20T00:00:00.000",
               "2024-05-20T23:59:59.999",
               "CASH;1;",
               "C2",
               "",
               {{"M1-B", 10, "sn-77"}}});
    // One cent below the price bound. Its bill date is exactly the excluded end of the date range,
    // and its local time exactly the included start of the local time range. Its product is
    // unknown, so a search by identity code cannot reach it.
    store(Bill{"c-3",
               "CN-3",
               3,
               99.99,
               "2024-05-21T00:00:00.000",
               "2024-05-20T08:00:00.000",
               "1;",
               "C3",
               "",
               {{"M9-X"}}});
    // Would match the CASH search and both time ranges, but it has no amount. Its absence from
    // those results shows that the rule holds under filters too.
    store(Bill{"c-4", "INV-4", 1, std::nullopt, "2024-05-20T00:00:00.000",
               "2024-05-20T12:00:00.000", "CASH;"});
    // The code C%SH holds a SQL wildcard. Taken as a pattern it would also match the CASH of
    // INV-2, and C_SH would match both. The last code, 1, has no closing semicolon and must still
    // be found.
    store(Bill{"c-5", "INV-5", 1, 5.0, "2024-05-20T00:00:00.000", "2024-05-20T11:00:00.000",
               "C%SH;CARD;1"});

    // Each case sets its filters on a fresh query for D1 and lists the codes expected, in order.
    // Reading is all the cases do, so they share the five bills and may run in any order.
    const struct {
        const char *name;
        std::function<void(ArNeedQC &)> set;
        std::vector<const char *> codes;
    } cases[] = {
        // Newest local time first; a bill without an amount is never listed.
        {"everything", [](ArNeedQC &) {}, {"INV-1", "INV-2", "INV-5", "CN-3"}},
        {"bill dates, end exclusive",
         [](ArNeedQC &q) {
             q.billDateStart = QStringLiteral("2024-05-20T00:00:00.000");
             q.billDateEnd = QStringLiteral("2024-05-21T00:00:00.000");
         },
         {"INV-2", "INV-5"}},
        {"local times, end exclusive",
         [](ArNeedQC &q) {
             q.byLocalTime = true;
             // The start is included: CN-3 at exactly 08:00 is in the result, while INV-1 at
             // exactly 09:00 the next day is not.
             q.billDateStart = QStringLiteral("2024-05-20T08:00:00.000");
             q.billDateEnd = QStringLiteral("2024-05-21T09:00:00.000");
         },
         {"INV-2", "INV-5", "CN-3"}},
        {"a code in lower case",
         [](ArNeedQC &q) { q.needBillCode = QStringLiteral("inv-2"); },
         {"INV-2"}},
        {"settlement 1 is one code, not part of 11",
         [](ArNeedQC &q) { q.settlementCode = QStringLiteral("1"); },
         {"INV-2", "INV-5", "CN-3"}},
        {"settlement CASH, first of several",
         [](ArNeedQC &q) { q.settlementCode = QStringLiteral("CASH"); },
         {"INV-2"}},
        {"settlement C_SH matches no other code",
         [](ArNeedQC &q) { q.settlementCode = QStringLiteral("C_SH"); },
         {}},
        {"settlement C%SH matches itself only",
         [](ArNeedQC &q) { q.settlementCode = QStringLiteral("C%SH"); },
         {"INV-5"}},
        {"customer name",
         [](ArNeedQC &q) { q.cusName = QStringLiteral("Lee"); },
         {"INV-1", "INV-2", "INV-5"}},
        {"customer name of nobody", [](ArNeedQC &q) { q.cusName = QStringLiteral("Zed"); }, {}},
        {"client customer id", [](ArNeedQC &q) { q.clientCusID = QStringLiteral("none"); }, {}},
        {"serial number, any case",
         [](ArNeedQC &q) { q.serialNo = QStringLiteral("SN-77"); },
         {"INV-2"}},
        {"product identity code",
         [](ArNeedQC &q) { q.itemCode = QStringLiteral(" id-one "); },
         {"INV-1", "INV-2", "INV-5"}},
        {"unknown product", [](ArNeedQC &q) { q.itemCode = QStringLiteral("ID-NONE"); }, {}},
        {"price bounds keep their own value",
         [](ArNeedQC &q) {
             // Both bounds are inclusive. With 100 for each, the bill of 100.0 stays while 99.99
             // and 100.01 drop out.
             q.priceMin = 100;
             q.priceMax = 100;
         },
         {"INV-1"}},
        {"lower bound", [](ArNeedQC &q) { q.priceMin = 100; }, {"INV-1", "INV-2"}},
        {"machine", [](ArNeedQC &q) { q.machineID = QStringLiteral("T2"); }, {}},
        {"refer main code", [](ArNeedQC &q) { q.referMainCode = QStringLiteral("SO-X"); }, {}},
    };
    // The totals read has to select and order the bills exactly as the full read does, so each
    // case goes through both.
    for (const auto &c : cases) {
        EXPECT_THAT(codesOf(query(c.set)), ElementsAreArray(c.codes)) << c.name;
        EXPECT_THAT(codesOf(totals(c.set)), ElementsAreArray(c.codes)) << "totals, " << c.name;
    }

    // The bills are all in D1. Here the function overrides the preset department, and nothing may
    // be found.
    EXPECT_THAT(codesOf(query([](ArNeedQC &q) { q.deptCode = QStringLiteral("D2"); })),
                ElementsAre());
}

TEST_P(ArNeedBillReadsTest, PaymentsAreAddedToTheListedBillsWhenAskedFor)
{
    ArNeedBillDTO bill = billOf({"c-1", "INV-1"});
    bill.totalGSTAmount = 1.5;
    bill.totalDeductAmount = 0.25;
    // An activity stored within the bill itself, under a request id that no payment uses. It must
    // survive as a separate entry next to the payment added later. No amount is set, which the
    // text below prints as 0.
    ArPayActivityBrief own;
    own.payActivityID = 1;
    own.requestID = QStringLiteral("P0");
    own.ssCode = QStringLiteral("OWN");
    bill.payActivities = QList<ArPayActivityBrief>{own};
    store(bill);

    PaymentActivityDTO item;
    item.ssCode = QStringLiteral("CARD");
    item.payAmount = 10.0;
    item.paymentFlag = 4;
    PaymentBillReq payment;
    payment.requestID = QStringLiteral("P1");
    // The payment is tied to its bill by this code.
    payment.needBillCode = QStringLiteral("INV-1");
    payment.paymentItems = QList<PaymentActivityDTO>{item};
    SalesPaymentBillReq request;
    request.paymentReq = payment;
    ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(
                  SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt, 1, request))),
              1);

    // Without withPayments the answer still carries the activity stored in the bill; the flag only
    // decides whether those from the payment table are added.
    const auto plain = query([](ArNeedQC &) {});
    ASSERT_EQ(plain.data->size(), 1);
    EXPECT_EQ(plain.data->at(0).payActivities->size(), 1);
    const auto withPayments = query([](ArNeedQC &q) { q.withPayments = true; });
    ASSERT_TRUE(withPayments.hasSuccessData()) << withPayments.message.toStdString();
    QStringList codes;
    for (const ArPayActivityBrief &a : *withPayments.data->at(0).payActivities)
        codes.append(a.ssCode.value_or(QString()));
    // The bill's own activity comes first and the payment's follows.
    EXPECT_THAT(codes, ElementsAre("OWN", "CARD"));

    // The totals read: the same activities, and the bill's amounts as stored.
    const auto lean = totals([](ArNeedQC &q) { q.withPayments = true; });
    // The size is asserted before at(0) is used, since the lean answer is indexed without any
    // further check.
    ASSERT_TRUE(lean.hasSuccessData()) << lean.message.toStdString();
    ASSERT_EQ(lean.data->size(), 1);
    const ArNeedBillDTO &full = withPayments.data->at(0);
    const ArNeedBillDTO &read = lean.data->at(0);
    EXPECT_EQ(read.needBillCode, full.needBillCode);
    EXPECT_EQ(read.needType, full.needType);
    EXPECT_EQ(read.billAmount, full.billAmount);
    EXPECT_EQ(read.totalDeductAmount, full.totalDeductAmount);
    EXPECT_EQ(read.totalGSTAmount, full.totalGSTAmount);
    ASSERT_TRUE(read.payActivities);
    QStringList leanActivities;
    for (const ArPayActivityBrief &a : *read.payActivities)
        leanActivities.append(QStringLiteral("%1 %2 %3 %4")
                                  .arg(a.ssCode.value_or(QString()), a.requestID.value_or(QString()))
                                  .arg(JsonNumbers::orZero(a.payAmount))
                                  .arg(JsonNumbers::orZero(a.paymentFlag)));
    EXPECT_THAT(leanActivities, ElementsAre("OWN P0 0 0", "CARD P1 10 4"));
    // The comparisons above only show that the two reads agree; this one ties them to the amount
    // that was stored.
    EXPECT_EQ(read.totalGSTAmount, JsonNumber(1.5));
}

// Bills whose activities come from the payment items' table, and bills that
// need their payments' documents (an activity list of their own, an item
// with an id): the totals read gives each the full read's activities.
TEST_P(ArNeedBillReadsTest, TheTotalsReadGivesEachBillTheActivitiesOfTheFullRead)
{
    ArNeedBillDTO own = billOf({"c-3", "INV-3"});
    ArPayActivityBrief listed;
    listed.payActivityID = 7;
    // The same request id as payment P5 below, which is what makes the read merge the two instead
    // of listing both.
    listed.requestID = QStringLiteral("P5");
    listed.ssCode = QStringLiteral("CARD");
    listed.payAmount = 4.0;
    own.payActivities = QList<ArPayActivityBrief>{listed};
    store(own);
    for (const Bill &b : {Bill{"c-1", "INV-1"}, Bill{"c-2", "INV-2"}, Bill{"c-4", "INV-4", 3, -5.0},
                          Bill{"c-5", "INV-5"}})
        store(b);

    // activityId is the item's id that sends a bill through its payments' documents. Left out, id
    // and flag stay absent in the stored item, and an absent flag prints as 0.
    struct Pay {
        const char *ssCode;
        double amount;
        std::optional<qint64> activityId = std::nullopt;
        std::optional<qint64> flag = std::nullopt;
    };
    // Stores one payment with its items for one bill. An ASSERT in here ends only this lambda, so
    // the test goes on after a failed insert.
    const auto pay = [&](const char *requestID, const char *bill, const char *at,
                         QList<Pay> items, qint64 buzType = 0) {
        PaymentBillReq payment;
        payment.requestID = QString::fromLatin1(requestID);
        payment.needBillCode = QString::fromLatin1(bill);
        payment.buzType = buzType;
        QList<PaymentActivityDTO> lines;
        for (const Pay &p : items) {
            PaymentActivityDTO item;
            item.ssCode = QString::fromLatin1(p.ssCode);
            // The name is the code in lower case, so the expected text "CARD card" proves that
            // code and name are both carried over.
            item.ssName = item.ssCode->toLower();
            item.payAmount = p.amount;
            item.payActivityID = p.activityId;
            item.paymentFlag = p.flag;
            lines.append(item);
        }
        payment.paymentItems = lines;
        SalesPaymentBillReq request;
        request.paymentReq = payment;
        SalesPaymentLocal row = SalesPaymentLocal::fromRequest(QStringLiteral("D1"), std::nullopt,
                                                               1, request);
        // Set after fromRequest so that each payment has a known time; the order of the activities
        // is checked against it.
        row.operateAt = QString::fromLatin1(at);
        ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(row)), 1);
    };
    // Newest first, items of no amount and credit-sale rows left out.
    pay("P1", "INV-1", "2024-05-20T10:00:00.000", {{"CASH", 50, {}, 1}, {"CHG", -10.5, {}, 2}});
    // Later than P1, so its items come first. The CASH item of 0 is dropped, while the two CARD
    // items stay separate at 0.1 and 0.2 and are not summed.
    pay("P2", "INV-1", "2024-05-20T11:00:00.000", {{"CARD", 0.1}, {"CASH", 0}, {"CARD", 0.2}});
    // The GIFT item has an id and the CARD item has none, so one payment mixes both kinds. P4 is
    // for the same bill without any id, and all three items must come back.
    pay("P3", "INV-2", "2024-05-20T10:00:00.000", {{"CARD", 12}, {"GIFT", 3, 11}});
    pay("P4", "INV-2", "2024-05-20T09:00:00.000", {{"CASH", 1}});
    pay("P5", "INV-3", "2024-05-20T10:00:00.000", {{"CARD", 4}, {"CASH", 2}});
    pay("P6", "INV-4", "2024-05-20T10:00:00.000", {{"CASH", -5}});
    // The last argument is the buzType; with 3 the payment is stored, yet its bill must show no
    // activities.
    pay("P7", "INV-5", "2024-05-20T10:00:00.000", {{"ACCT", 10}}, 3);

    // Reduces an answer to one text per activity, grouped by bill code and kept in order, so that
    // two answers can be compared with a single equality.
    const auto activitiesOf = [](const ApiResponse<QList<ArNeedBillDTO>> &answer) {
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        QMap<QString, QStringList> byBill;
        for (const ArNeedBillDTO &bill : answer.data.value_or(QList<ArNeedBillDTO>())) {
            // Indexing creates the entry even when a bill has no activities, so the comparison of
            // the two maps also covers which bills were listed.
            QStringList &texts = byBill[bill.needBillCode.value_or(QString())];
            for (const ArPayActivityBrief &a : bill.payActivities.value_or(QList<ArPayActivityBrief>()))
                texts.append(QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(a.requestID.value_or(QString()), a.ssCode.value_or(QString()),
                                      a.ssName.value_or(QString()))
                                 .arg(JsonNumbers::orZero(a.payAmount))
                                 .arg(JsonNumbers::orZero(a.paymentFlag)));
        }
        return byBill;
    };
    const auto full = activitiesOf(query([](ArNeedQC &q) { q.withPayments = true; }));
    const auto lean = activitiesOf(totals([](ArNeedQC &q) { q.withPayments = true; }));
    // Equality alone would also hold if both reads were wrong in the same way, so the expected
    // texts are spelled out as well.
    EXPECT_EQ(lean, full);
    EXPECT_THAT(lean.value("INV-1"),
                ElementsAre("P2 CARD card 0.1 0", "P2 CARD card 0.2 0", "P1 CASH cash 50 1",
                            "P1 CHG chg -10.5 2"));
    EXPECT_THAT(lean.value("INV-2"),
                ElementsAre("P3 CARD card 12 0", "P3 GIFT gift 3 0", "P4 CASH cash 1 0"));
    // The payment is merged into the bill's own activity of its request.
    EXPECT_EQ(lean.value("INV-3").size(), 1);
    EXPECT_THAT(lean.value("INV-4"), ElementsAre("P6 CASH cash -5 0"));
    EXPECT_THAT(lean.value("INV-5"), ElementsAre());
}

TEST_P(ArNeedBillReadsTest, OutstandingBillsAreTheUnpaidOnesTurnedRoundUnlessCreditNotesAlone)
{
    Bill invoice{"c-1", "INV-1", 1, 100.0, "2024-05-20T00:00:00.000", "2024-05-20T09:00:00.000"};
    ArNeedBillDTO open = billOf(invoice);
    open.ePayAmount = 30.0;
    open.orderDiscount = 5.0;
    // What is left of 100 after 30 paid and 5 discount: 100 - 30 - 5 = 65.
    open.balance = 65.0;
    store(open);
    ArNeedBillDTO settled = billOf({"c-2", "INV-2"});
    settled.ePayAmount = 10.0;
    // A balance of zero marks the bill as paid, so it must appear in none of the three lists.
    settled.balance = 0.0;
    store(settled);
    ArNeedBillDTO credit = billOf({"c-3", "CN-3", 3, -40.0});
    credit.balance = -40.0;
    // Later than the make time of INV-1, which puts the credit note first when both types are
    // listed.
    credit.makeTime = QStringLiteral("2024-05-21T09:00:00.000");
    store(credit);
    // Made elsewhere without a make time: listed last.
    ArNeedBillDTO undated = billOf({"c-4", "INV-4", 1, 7.0});
    undated.balance = 7.0;
    undated.makeTime.reset();
    store(undated);
    // An unpaid bill of customer C2. The queries ask for C1, so it must stay out although it has a
    // balance.
    ArNeedBillDTO otherCustomer = billOf({"c-5", "INV-5", 1, 9.0, "", "", "", "C2"});
    otherCustomer.balance = 9.0;
    store(otherCustomer);

    // Asks for the open bills of C1: type 1 for invoices, 3 for credit notes, 0 for both.
    const auto outstanding = [this](qint64 needType) {
        ArOutstandingQC q;
        q.deptCode = QStringLiteral("D1");
        q.cusCode = QStringLiteral("C1");
        q.searchNeedType = needType;
        return awaitTask(m_bills.listQueryOutstandings(q));
    };
    const auto amounts = [](const ArNeedBillDTO &bill) {
        return std::tuple{bill.billAmount, bill.orderDiscount, bill.ePayAmount};
    };
    using Amounts =
        std::tuple<std::optional<JsonNumber>, std::optional<JsonNumber>, std::optional<JsonNumber>>;

    // Invoices alone come back with their signs turned: 100, 5 and 30 become -100, -5 and -30.
    const auto invoices = outstanding(1);
    EXPECT_THAT(codesOf(invoices), ElementsAre("INV-1", "INV-4"));
    EXPECT_EQ(amounts(invoices.data->at(0)),
              (Amounts{JsonNumber(-100.0), JsonNumber(-5.0), JsonNumber(-30.0)}));

    // Credit notes alone keep their sign, and the amounts that were never set stay absent.
    const auto credits = outstanding(3);
    EXPECT_THAT(codesOf(credits), ElementsAre("CN-3"));
    EXPECT_EQ(amounts(credits.data->at(0)),
              (Amounts{JsonNumber(-40.0), std::nullopt, std::nullopt}));

    // In the mixed list the credit note is turned as well, from -40 to 40. Turning also fills in
    // its absent discount and payment as 0, where the list of credit notes alone left them unset.
    const auto both = outstanding(0);
    EXPECT_THAT(codesOf(both), ElementsAre("CN-3", "INV-1", "INV-4"));
    EXPECT_EQ(amounts(both.data->at(0)), (Amounts{JsonNumber(40.0), JsonNumber(0), JsonNumber(0)}));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ArNeedBillReadsTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             // The text becomes part of the test's name, for which googletest
                             // wants unique names made of letters, digits and underscores.
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

// The cloud reads, against the simulator.
class ArNeedBillCloudReadsTest : public CloudSimFixture {
protected:
    // The base SetUp comes first because the calls after it use the simulator. D2 is registered
    // too, so that a test can place a bill outside the department in use.
    void SetUp() override
    {
        CloudSimFixture::SetUp();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D1"}}, Json{{"deptCode", "D2"}}}));
        useDepartment(QStringLiteral("D1"));
    }

    // Bills as the cloud keeps them.
    void seed(const QList<ArNeedBillDTO> &bills, const char *dept = "D1")
    {
        Json rows = Json::array();
        for (const ArNeedBillDTO &bill : bills) {
            Json row = bill.toJson();
            // The client id is stored under a second key as well, copied from the one the DTO
            // writes.
            row["clientArNeedMainID"] = row["clientNeedBillID"];
            row["deptCode"] = dept;
            rows.push_back(row);
        }
        sim().admin("POST", QStringLiteral("rows/ar-needs"), rows);
    }

    // Counts the recorded requests whose path starts with /api/. Requests on other paths do not
    // disturb a comparison of the count before and after a call.
    qint64 apiRequests()
    {
        qint64 count = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).startsWith(QStringLiteral("/api/")))
                ++count;
        return count;
    }

    ArNeedBillService m_bills;
};

TEST_F(ArNeedBillCloudReadsTest, OneBillByItsIdsWithIdsHoldingSlashesAndBlanks)
{
    ArNeedBillDTO plain = billOf({"c-1", "INV-12"});
    plain.needBillID = 12;
    ArNeedBillDTO odd = billOf({"A/ B", "INV-13"});
    // The same bill id as the first bill, on purpose: only the client id can tell the two apart,
    // so the second read must return INV-13.
    odd.needBillID = 12;
    seed({plain, odd});

    ArNeedIdSet ids;
    ids.needBillId = 12;
    const auto byBillId = awaitTask(m_bills.getOneByID(ids, true));
    ASSERT_TRUE(byBillId.hasSuccessData()) << byBillId.message.toStdString();
    EXPECT_EQ(byBillId.data->needBillCode, "INV-12");

    ids.clientNeedBillID = QStringLiteral("A/ B");
    const auto byClientId = awaitTask(m_bills.getOneByID(ids, true));
    ASSERT_TRUE(byClientId.hasSuccessData()) << byClientId.message.toStdString();
    EXPECT_EQ(byClientId.data->needBillCode, "INV-13");

    const auto byRequest = awaitTask(m_bills.getOneByRequestID(QStringLiteral("A/ B"), true));
    ASSERT_TRUE(byRequest.hasSuccessData()) << byRequest.message.toStdString();
    EXPECT_EQ(byRequest.data->needBillCode, "INV-13");

    QStringList paths;
    for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
        paths.append(PosJson::toQString(entry.at("path")));
    // Three reads, three paths. Without a client id the path ends after the bill id; with one, the
    // slash and the blank arrive as they were given. The check comes before the next read, which
    // would add a fourth path.
    EXPECT_THAT(
        paths.filter(QStringLiteral("/api/arneed/")),
        ElementsAre("/api/arneed/12", "/api/arneed/12/A/ B", "/api/arneed/request/one/A/ B"));

    ids.clientNeedBillID = QStringLiteral("c-9");
    // Here an unknown client id is an error even though bill id 12 exists, unlike the local read
    // by id, which answers with success and no data.
    EXPECT_EQ(awaitTask(m_bills.getOneByID(ids, true)).code, "1001");
}

TEST_F(ArNeedBillCloudReadsTest, AnEmptyRequiredIdIsRefusedWithoutARequest)
{
    // Taken before the calls, so that the last check can show that none of them sent a request.
    const qint64 before = apiRequests();
    ArNeedIdSet noBillId;
    noBillId.clientNeedBillID = QStringLiteral("c-1");
    ArNeedIdSet dotted;
    dotted.needBillId = 12;
    // As a path segment, ".." means the parent, so this id would change the address asked for. It
    // is refused just like an empty one.
    dotted.clientNeedBillID = QStringLiteral("..");
    const std::vector<std::pair<const char *, QString>> answers{
        {"getOneByID without a bill id", awaitTask(m_bills.getOneByID(noBillId, true)).message},
        {"getOneByID with a dot segment", awaitTask(m_bills.getOneByID(dotted, true)).message},
        {"getOneByRequestID",
         awaitTask(m_bills.getOneByRequestID(QStringLiteral(" "), true)).message},
        {"cloudQueryTotalCreditNote",
         awaitTask(m_bills.cloudQueryTotalCreditNote(QString())).message},
    };
    // Matched to the answers by index, so both lists must keep the same order and length. The
    // third case passes a single blank, which counts as empty.
    const std::vector<QString> expected{
        InfraErrorCodes::parameterValidateError(QStringLiteral("needBillId")),
        InfraErrorCodes::parameterValidateError(QStringLiteral("clientNeedBillID")),
        InfraErrorCodes::parameterValidateError(QStringLiteral("clientNeedBillID")),
        InfraErrorCodes::parameterValidateError(QStringLiteral("cusCode")),
    };
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].second, expected[i]) << answers[i].first;
    EXPECT_EQ(apiRequests(), before);
}

TEST_F(ArNeedBillCloudReadsTest, AnUploadedBillIsReadBackByItsRequestId)
{
    ArNeedBillDTO bill = billOf({"", "INV-21"});
    // The bill is sent without a client id, so the one read back can only come from the request id
    // of the envelope.
    bill.clientNeedBillID.reset();
    // The bill travels as JSON text inside the envelope's JSON, hence the separate dump for the
    // content.
    Json envelope{{"businessType", 4},
                  {"requestID", "r-21"},
                  {"deptCode", "D1"},
                  {"content", PosJson::dump(bill.toJson()).toStdString()}};
    const auto uploaded = sim().request(
        "POST", QStringLiteral("/api/datasync/local-datas"), PosJson::dumpUtf8(envelope),
        {{"MerchantId", sim().merchant().toUtf8()}, {"BranchId", "D1"}});
    ASSERT_EQ(uploaded.json().value("code", Json()), Json("1000")) << uploaded.body.toStdString();

    const auto found = awaitTask(m_bills.getOneByRequestID(QStringLiteral("r-21"), true));
    ASSERT_TRUE(found.hasSuccessData()) << found.message.toStdString();
    EXPECT_EQ(found.data->needBillCode, "INV-21");
    EXPECT_EQ(found.data->clientNeedBillID, "r-21");
}

TEST_F(ArNeedBillCloudReadsTest, TheCloudQueryAsksForCheckedBillsWithAllItsKeys)
{
    // One bill before the range, one at its start and one exactly at its end. Only the middle one
    // may come back, so the start is included and the end is not.
    seed({billOf({"c-1", "INV-1", 1, 10.0, "2024-05-19T00:00:00.000"}),
          billOf({"c-2", "INV-2", 1, 10.0, "2024-05-20T00:00:00.000"}),
          billOf({"c-3", "INV-3", 1, 10.0, "2024-05-21T00:00:00.000"})});
    seed({billOf({"c-4", "INV-4", 1, 10.0, "2024-05-20T00:00:00.000"})}, "D2");
    // No department is set here, yet INV-4 of D2 has to stay out although its date fits.
    ArNeedQC q;
    q.billDateStart = QStringLiteral("2024-05-20T00:00:00.000");
    q.billDateEnd = QStringLiteral("2024-05-21T00:00:00.000");
    q.creditNotes = true;
    EXPECT_THAT(codesOf(awaitTask(m_bills.queryArNeeds(q, true))), ElementsAre("INV-2"));
    const QList<Json> bodies = sim().listQueryBodies(QStringLiteral("arneed"));
    ASSERT_EQ(bodies.size(), 1);
    // The test sets three fields, but the body must carry all 27 keys. checkState is one of those
    // the caller did not set.
    EXPECT_EQ(bodies[0].size(), 27u);
    EXPECT_EQ(bodies[0]["checkState"], 1);
    EXPECT_EQ(bodies[0]["creditNotes"], true);
}

TEST_F(ArNeedBillCloudReadsTest, CreditNoteTotalOfACustomerCodeHoldingASlash)
{
    ArNeedBillDTO open = billOf({"c-1", "CN-1", 3, -40.0, "2024-05-20T00:00:00.000",
                                 "2024-05-20T10:00:00.000", "", "C/1 x"});
    open.balance = -40.0;
    ArNeedBillDTO partly = billOf({"c-2", "CN-2", 3, -20.0, "2024-05-20T00:00:00.000",
                                   "2024-05-20T10:00:00.000", "", "C/1 x"});
    // The balance differs from the amount of -20 so that the sum shows which is used: -40 - 2.5 =
    // -42.5, where the amounts would give -60.
    partly.balance = -2.5;
    // Customer C is the part of "C/1 x" before the slash. If the code were cut there, this bill's
    // -9 would be the total.
    ArNeedBillDTO otherCustomer = billOf(
        {"c-3", "CN-3", 3, -9.0, "2024-05-20T00:00:00.000", "2024-05-20T10:00:00.000", "", "C"});
    otherCustomer.balance = -9.0;
    ArNeedBillDTO invoice = billOf({"c-4", "INV-4", 1, 50.0, "2024-05-20T00:00:00.000",
                                    "2024-05-20T10:00:00.000", "", "C/1 x"});
    // An open invoice of the same customer, which must not be set against the credit notes.
    invoice.balance = 50.0;
    seed({open, partly, otherCustomer, invoice});

    const auto total = awaitTask(m_bills.cloudQueryTotalCreditNote(QStringLiteral("C/1 x")));
    ASSERT_TRUE(total.hasSuccessData()) << total.message.toStdString();
    EXPECT_EQ(total.data->totalAmount, JsonNumber(-42.5));
}

TEST_F(ArNeedBillCloudReadsTest, SalesHistoryComesInPagesOfTwentyReadInFull)
{
    QList<ArNeedBillDTO> bills;
    // Makes INV-00 on 1 May up to INV-24 on 25 May. Number and day are padded to two digits so
    // that the dates are valid and also sort as text.
    for (int i = 0; i < 25; ++i) {
        ArNeedBillDTO bill = billOf({"", "", 1, 10.0});
        bill.clientNeedBillID = QStringLiteral("c-%1").arg(i);
        bill.needBillCode = QStringLiteral("INV-%1").arg(i, 2, 10, QLatin1Char('0'));
        bill.billDate =
            QStringLiteral("2024-05-%1T00:00:00.000").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The cloud rows carry their own names and rates, which the history has to return.
        bill.cusName = QStringLiteral("Ann Lee");
        bill.items->first().gstRate = 15.0;
        bill.items->first().materialName = QStringLiteral("Tea");
        bills.append(bill);
    }
    // A credit note of the product is no sale.
    bills.append(billOf({"c-cn", "CN-1", 3, -10.0}));
    seed(bills);

    SalesProductQuery q;
    q.deptCode = QStringLiteral("D1");
    q.matInCode = QStringLiteral("M1-A");
    // No page index is set, and the answer has to be page 1. The newest bill comes first, so the
    // list starts with INV-24.
    const auto first = awaitTask(m_bills.cloudListInvoicesMaterialHistory(q));
    ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
    EXPECT_EQ(first.data->itemCount, 25);
    EXPECT_EQ(first.data->currentPage, 1);
    ASSERT_EQ(first.data->recordList->size(), 20);
    const SalesProductHistoryItemDTO &newest = first.data->recordList->first();
    EXPECT_EQ(newest.orderCode, "INV-24");
    EXPECT_EQ(newest.billDate, "2024-05-25T00:00:00.000");
    EXPECT_EQ(newest.cusName, "Ann Lee");
    EXPECT_EQ(newest.materialName, "Tea");
    EXPECT_EQ(newest.gstRate, JsonNumber(15.0));
    EXPECT_EQ(newest.billAmount, JsonNumber(10.0));

    q.pageIndex = 2;
    const auto second = awaitTask(m_bills.cloudListInvoicesMaterialHistory(q));
    ASSERT_TRUE(second.hasSuccessData()) << second.message.toStdString();
    EXPECT_EQ(second.data->currentPage, 2);
    // The remainder, 25 - 20 = 5 records, ending with the oldest bill.
    ASSERT_EQ(second.data->recordList->size(), 5);
    EXPECT_EQ(second.data->recordList->last().orderCode, "INV-00");
}

} // namespace ar_need_bill_reads_test
} // namespace
