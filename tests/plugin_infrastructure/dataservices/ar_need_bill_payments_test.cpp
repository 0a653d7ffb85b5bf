/*
 * Drives the receivables bill service end to end and checks what it leaves in SQLite, reading the
 * tables through a command-line helper instead of the service under test. A shared base fixture
 * builds requests, seeds products and takes snapshots of the tables. One suite runs each case
 * twice, on the terminal's own database and as a client of a loopback node; the other sends bills
 * and payments to a simulated cloud first. Many cases share one shape: take a snapshot, repeat or
 * break a request, and compare. The clock is frozen, so bill numbers and sync times can be written
 * out as literals.
 */
#include "data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_brief.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/infra_error_codes.h"
#include "services/sequence/service/sequence_service.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"
#include "utils/decimal.h"

#include <gmock/gmock.h>

namespace {
namespace ar_need_bill_payments_test {

using ::testing::HasSubstr;

// 10:15 in Berlin.
const QDateTime kNow(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC);

// One payment of a request, written as a brace list such as {"B", 0.05, 2}. The trailing fields
// have defaults, so most cases give only the code and the amount.
struct Pay {
    const char *ssCode;
    double amount;
    // Flag 2 is what the numbering test gives its 0.05 payment: that amount still counts in
    // ePayAmount but also shows up as eRoundingAmount.
    qint64 flag = 3;
    double surcharge = 0;
};

// One bill line. The amount is for the whole line, not per unit; request() derives the price from
// it. Refund lines carry a negative quantity and a negative amount.
struct Line {
    const char *materialCode;
    double quantity;
    double amount;
    // Zero means "no reference": request() then leaves the field unset instead of sending 0.
    qint64 referSubID = 0;
};

// Waits for two tasks that are already under way. A QCoro task starts running when it is called,
// so both have begun by the time this body awaits the first; the sequential awaits only collect
// the results. The tasks are taken by value so that the coroutine frame owns them while it is
// suspended.
template<typename T>
QCoro::Task<std::pair<T, T>> bothOf(QCoro::Task<T> first, QCoro::Task<T> second)
{
    T a = co_await std::move(first);
    T b = co_await std::move(second);
    co_return std::pair<T, T>{std::move(a), std::move(b)};
}

// The bill service over a real database: a terminal with its own data, or
// a client of a server node on loopback that holds it.
class ArNeedBillPaymentsBase : public DataServiceFixture {
protected:
    // Order matters here. The extra tables are named before the base SetUp runs, the services are
    // registered before anything uses them, and the products are stored before the options are
    // pointed at the node. With nodeClient set, requests travel through the node's API handler,
    // while the assertions still read dbFile(), so both modes share the same expectations.
    void setUpTerminal(bool nodeClient)
    {
        moreTableDefines = {ArNeedBillLocal::tableDefine(), SalesPaymentLocal::tableDefine(),
                            SalesOrderLocal::tableDefine(), MaterialInfoBrief::tableDefine(),
                            MaterialDimensionsBrief::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        ServiceLocator::put<SequenceService>(std::make_shared<SequenceService>());
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D001");
        options().deviceSettings.machineSimpleFlag = QStringLiteral("M1");
        for (const char *code : {"P1", "P2", "P3"})
            addProduct(code);
        if (nodeClient) {
            m_node.start({std::make_shared<DataServiceApiHandler>()});
            m_node.useAsRemote(options());
        }
    }

    // Seeds one product. Requests carry only the material code, so a stored line reading "Name P2"
    // shows that the service looked the name up here. ASSERT_EQ leaves only this helper, not the
    // calling test.
    void addProduct(const char *code)
    {
        ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(MaterialInfoBrief::fromJson(
                      {{"materialCode", code},
                       {"identityCode", std::string("ID-") + code},
                       {"materialName", std::string("Name ") + code}}))),
                  1);
    }

    // Builds the two halves of a combined request, the bill and its payment. The request ID is set
    // on the payment half alone, yet the stored bill takes it as its clientNeedBillID. Type 1 is
    // used for invoices and type 3 for credit notes, numbered INV- and RINV- respectively.
    static ArNeedAddPayReq request(const QString &requestId, qint64 needType, QList<Line> lines,
                                   std::optional<QList<Pay>> pays, qint64 buzType = 0,
                                   const QString &refunds = QString())
    {
        ArNeedReq need;
        need.deptCode = QStringLiteral("D001");
        need.needType = needType;
        need.cusCode = QStringLiteral("C7");
        need.billDate = QStringLiteral("2026-12-20T10:00:00.000");
        need.operateUserCode = QStringLiteral("u1");
        // A refund points at its invoice by number; 0210 is the billCode that an invoice is stored
        // with.
        if (!refunds.isEmpty()) {
            need.referBillCode = QStringLiteral("0210");
            need.referMainCode = refunds;
        }
        QList<ArNeedBillItemReq> items;
        for (const Line &line : lines) {
            ArNeedBillItemReq item;
            item.materialCode = QString::fromLatin1(line.materialCode);
            item.quantity = line.quantity;
            item.fAmount = line.amount;
            // The unit price keeps its sign right for refunds: -20 / -2 gives 10. A zero quantity
            // would give infinity or NaN, so the price is 0 then.
            item.price = line.quantity == 0 ? 0 : line.amount / line.quantity;
            if (line.referSubID)
                item.referSubID = line.referSubID;
            items.append(item);
        }
        need.items = items;
        PaymentBillReq payment;
        payment.requestID = requestId;
        payment.deptCode = QStringLiteral("D001");
        payment.machineID = QStringLiteral("T1");
        payment.buzType = buzType;
        // An absent list and an empty one are different requests. std::nullopt leaves paymentItems
        // unset, while an empty QList sends a list without entries, and the service stores the two
        // differently.
        if (pays) {
            QList<PaymentActivityDTO> paid;
            for (const Pay &pay : *pays) {
                PaymentActivityDTO item;
                item.ssCode = QString::fromLatin1(pay.ssCode);
                item.payAmount = pay.amount;
                item.paymentFlag = pay.flag;
                item.surcharge = pay.surcharge;
                paid.append(item);
            }
            payment.paymentItems = paid;
        }
        ArNeedAddPayReq req;
        req.needReq = need;
        req.paymentReq = payment;
        req.operateUserCode = QStringLiteral("u1");
        return req;
    }

    // An invoice of three lines, its order lines 1, 2 and 3, paid in full.
    static ArNeedAddPayReq invoice(const QString &requestId = QStringLiteral("INV1"))
    {
        // Each unit costs 10, so the lines come to 10 + 20 + 30 = 60, matching the cash. Tests
        // that pay more on this invoice count up from 60.
        return request(requestId, 1, {{"P1", 1, 10, 1}, {"P2", 2, 20, 2}, {"P3", 3, 30, 3}},
                       QList<Pay>{{"CASH", 60}});
    }

    // A refund of one P1 and two P2 of that invoice, kept as a credit note.
    static ArNeedAddPayReq creditNote(const QString &requestId, const QString &refunds,
                                      qint64 secondLine = 2)
    {
        // Without payment items it is the business type 1 that gets the note stored. The second
        // line can be pointed at another order line: 9 matches nothing on the invoice.
        return request(requestId, 3, {{"P1", -1, -10, 1}, {"P2", -2, -20, secondLine}},
                       std::nullopt, 1, refunds);
    }

    // Runs the call to its end and leaves the service's optional arguments at their defaults, so
    // the bill is booked locally and not in the cloud.
    ApiResponse<SaveBillOperationResult> addAndPay(ArNeedAddPayReq req)
    {
        return awaitTask(m_bills.addAndPayArNeed(std::move(req)));
    }

    // Stores a bill that the test needs as a starting point and returns its number. A function
    // with a return value can't use ASSERT, so a failure is recorded and an empty code comes back.
    QString committed(ArNeedAddPayReq req)
    {
        const auto answer = addAndPay(std::move(req));
        EXPECT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
        return answer.data ? answer.data->billNumberCode.value_or(QString()) : QString();
    }

    // Reads one bill row by number, or a null value if there is none. The stored document is
    // parsed into "bill" and its raw text dropped, so two snapshots compare by content and not by
    // how the JSON was written.
    Json bill(const QString &code) const
    {
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT clientNeedBillID, needBillID, needBillCode, "
                                     "syncStatus, pendingSyncTime, jsonContent FROM ar_needbill "
                                     "WHERE needBillCode = '%1'")
                          .arg(code));
        if (rows.empty())
            return Json();
        Json row = rows.at(0);
        row["bill"] =
            PosJson::parse(QByteArray::fromStdString(row["jsonContent"].get<std::string>()));
        row.erase("jsonContent");
        return row;
    }

    // Sorted by request ID, not by insertion, so tests can index the rows: CN1, F2, F3 come out in
    // that order whichever was stored first.
    Json payments() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT requestID, needBillCode, deptCode, "
                                                  "clientOrderMainID, buzType, syncStatus, "
                                                  "jsonContent FROM xs_payment_activity ORDER "
                                                  "BY requestID"));
    }

    // Snapshot for "nothing changed" checks. The number counters are part of it, so a refused or
    // repeated request that used up a bill number would fail the comparison even if no bill row
    // was left behind.
    Json everything() const
    {
        return Json{
            {"orders", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_order"))},
            {"bills", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill"))},
            {"payments", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM xs_payment_activity"))},
            {"counters", sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_billbumber"))}};
    }

    // Runs a statement straight on the database, past the service.
    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    // Makes each insert of a payment row fail with a recognisable text, while the bill and order
    // tables keep working. That breaks a booking partway through, which shows whether its other
    // writes are undone.
    void breakPaymentRows()
    {
        sql(QStringLiteral("CREATE TRIGGER break_payments BEFORE INSERT ON xs_payment_activity "
                           "BEGIN SELECT RAISE(ABORT, 'payment rows are broken'); END"));
    }

    // Declared ahead of the service and the node, so time is already frozen when they are built
    // and stays so until they are gone. The 261220 in the expected numbers comes from this date.
    ScopedFakeClock m_clock{kNow};
    ArNeedBillService m_bills;
    LoopbackNode m_node;
};

// The parameter selects the setup: false for the terminal's own database, true for a client of the
// loopback node.
class ArNeedBillPaymentsTest : public ArNeedBillPaymentsBase,
                               public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { setUpTerminal(GetParam()); }

    // A paid-in-part invoice of sales order O1 (100, 50 paid, 5 discount),
    // uploaded already, and the order with 50 paid.
    void storeBillOfOrder()
    {
        // Both rows are written straight to the tables, so the tests start from known totals
        // without relying on the calls they check.
        SalesOrderMainDTO order;
        order.clientOrderMainID = QStringLiteral("O1");
        order.orderCode = QStringLiteral("SO-1");
        order.deptCode = QStringLiteral("D001");
        // A payment on the bill has to raise all three of these fields, so they start from the
        // same 50.
        order.initPaidAmount = 50.0;
        order.eAccountedAmount = 50.0;
        order.ePayAmount = 50.0;
        order.items = QList<SalesOrderItemDTO>();
        SalesOrderLocal orderRow = SalesOrderLocal::fromDTO(order);
        // Status 2 marks the row as already uploaded. Tests check that a payment leaves it at 2,
        // so the order isn't queued again.
        orderRow.syncStatus = 2;
        ASSERT_EQ(awaitTask(dbDataProvider().add(orderRow)), 1);

        ArNeedBillDTO dto;
        dto.clientNeedBillID = QStringLiteral("B1");
        dto.needBillCode = QStringLiteral("INV-1");
        dto.deptCode = QStringLiteral("D001");
        dto.needType = 1;
        // With 50 paid and 5 discount the open balance is 100 - 50 - 5 = 45; a payment of 30
        // brings it to 15.
        dto.billAmount = 100.0;
        dto.ePayAmount = 50.0;
        dto.orderDiscount = 5.0;
        // Together with the order's code below, this ties the bill to the order; payments on the
        // bill raise the order through that link.
        dto.referBillCode = QStringLiteral("1220");
        dto.referMainCode = QStringLiteral("SO-1");
        dto.items = QList<ArNeedBillItemDTO>();
        ArNeedBillLocal billRow = ArNeedBillLocal::fromDTO(dto);
        billRow.syncStatus = 2;
        ASSERT_EQ(awaitTask(dbDataProvider().add(billRow)), 1);
    }

    // A single cash payment on a stored bill. The surcharge is kept apart from the amount: 30 with
    // a surcharge of 1 adds 30 to ePayAmount and 1 to eSurcharge.
    static PaymentBillReq payment(const QString &requestId, double amount, double surcharge,
                                  const QString &code = QStringLiteral("INV-1"))
    {
        PaymentBillReq bill;
        bill.requestID = requestId;
        bill.deptCode = QStringLiteral("D001");
        bill.needBillCode = code;
        bill.buzType = 6;
        PaymentActivityDTO item;
        item.ssCode = QStringLiteral("CASH");
        item.payAmount = amount;
        item.surcharge = surcharge;
        item.paymentFlag = 3;
        bill.paymentItems = QList<PaymentActivityDTO>{item};
        return bill;
    }

    // Returns the single order's columns next to its parsed document, since a payment has to
    // change both alike. It needs storeBillOfOrder() to have run: at(0) throws on an empty result.
    Json order() const
    {
        Json row = sqliteCli(dbFile(), QStringLiteral("SELECT initPaidAmount, eAccountedAmount, "
                                                      "ePayAmount, syncStatus, jsonContent FROM "
                                                      "xs_order"))
                       .at(0);
        row["order"] =
            PosJson::parse(QByteArray::fromStdString(row["jsonContent"].get<std::string>()));
        row.erase("jsonContent");
        return row;
    }
};

// Lines of 60.05 + 40 and payments of 100 + 0.05 both come to 100.05, so the balance ends at zero.
// The amounts include cents to show that the totals keep them.
TEST_P(ArNeedBillPaymentsTest, AddAndPayStoresTheNumberedBillItsPaymentRowAndTotals)
{
    const auto answer = addAndPay(request("R1", 1, {{"P1", 1, 60.05}, {"P2", 2, 40}},
                                          QList<Pay>{{"A", 100}, {"B", 0.05, 2}}));
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    EXPECT_EQ(answer.data->isSuccessful, true);
    // A bill booked locally has no cloud ID yet, so 0 is reported; the cloud case below expects a
    // positive one.
    EXPECT_EQ(answer.data->billId, 0);
    EXPECT_EQ(answer.data->billNumberCode, "INV-261220-M1001");

    // The number reads as prefix, date 261220, M1, then the running number 001.
    const Json stored = bill("INV-261220-M1001");
    EXPECT_EQ(stored["clientNeedBillID"], "R1");
    EXPECT_EQ(stored["syncStatus"], 1);
    const Json &b = stored["bill"];
    EXPECT_EQ(b["billCode"], "0210");
    EXPECT_EQ(b["maker"], "u1");
    EXPECT_EQ(b["billAmount"], 100.05);
    EXPECT_EQ(b["ePayAmount"], 100.05);
    EXPECT_EQ(b["eRoundingAmount"], 0.05);
    EXPECT_EQ(b["paymentMethods"], "A;B;");
    // Compared with a tolerance because the balance is a difference of floating-point sums.
    EXPECT_NEAR(b["balance"].get<double>(), 0, 1e-9);
    EXPECT_EQ(b["items"][1]["materialName"], "Name P2");
    // Line IDs count from 0, so the second line has 1. Zero is therefore a real ID and can't stand
    // for "none".
    EXPECT_EQ(b["items"][1]["needBillSubID"], 1);

    const Json rows = payments();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["requestID"], "R1");
    EXPECT_EQ(rows[0]["needBillCode"], "INV-261220-M1001");
    // The bill refers to no sales order, so the order ID is stored as an empty text, not as null.
    EXPECT_EQ(rows[0]["clientOrderMainID"], "");
    EXPECT_EQ(rows[0]["syncStatus"], 1);
    const Json content =
        PosJson::parse(QByteArray::fromStdString(rows[0]["jsonContent"].get<std::string>()));
    EXPECT_EQ(content["salesRelateInfo"]["paymentNoteType"], 0);
    // The request was sent without a bill number; the service fills in the one it drew before it
    // stores the payment.
    EXPECT_EQ(content["paymentReq"]["needBillCode"], "INV-261220-M1001");
}

// Separates three requests that bring no money. An absent list is stored only with business type
// 1, an empty list is stored even with type 0, and none of them writes a payment row.
TEST_P(ArNeedBillPaymentsTest, RequestsWithoutPaymentItemsStoreByTheirBusinessType)
{
    struct Case {
        const char *requestId;
        std::optional<QList<Pay>> pays;
        qint64 buzType;
        bool stored;
    };
    const Case cases[] = {
        // No list and no refund kept as a credit note: nothing to store.
        {"none", std::nullopt, 0, false},
        {"credit", std::nullopt, 1, true},
        {"empty", QList<Pay>{}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requestId);
        const auto answer = addAndPay(request(c.requestId, 1, {{"P1", 1, 10}}, c.pays, c.buzType));
        // The case that stores nothing still succeeds, only without data, so this checks
        // isSuccess() and not hasSuccessData().
        ASSERT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(answer.data.has_value(), c.stored);
        if (!answer.data)
            continue;
        const Json b = bill(*answer.data->billNumberCode)["bill"];
        EXPECT_EQ(b["items"].size(), 1u);
        // An empty list is summed to 0 paid and no methods; an absent one leaves both fields null.
        // Readers of the document can tell "paid nothing" from "no payment given".
        EXPECT_EQ(b["ePayAmount"], c.pays ? Json(0) : Json());
        EXPECT_EQ(b["paymentMethods"], c.pays ? Json("") : Json());
    }
    // Two bills, from "credit" and "empty".
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT COUNT(*) AS n FROM ar_needbill"))[0]["n"],
              2);
    EXPECT_TRUE(payments().empty());
}

// Follows a credit note onto the invoice it refunds, then sends the same request again. The second
// answer repeats the first number and the snapshot stays equal, so neither the refund nor the
// counter moves twice.
TEST_P(ArNeedBillPaymentsTest, ACreditNoteBooksItsRefundOnTheInvoiceOnce)
{
    const QString invoiceCode = committed(invoice());
    const auto first = addAndPay(creditNote("CN1", invoiceCode));
    ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
    // Credit notes count separately from invoices: the invoice already took 001, and the note gets
    // 001 too.
    EXPECT_EQ(first.data->billNumberCode, "RINV-261220-M1001");

    const Json refunded = bill(invoiceCode);
    const Json &items = refunded["bill"]["items"];
    // The note's lines are negative, -1 and -2, but the invoice adds them up as positive refunded
    // quantities. The refunded amount is likewise 10 + 20 = 30, and the line that was not refunded
    // stays null.
    EXPECT_EQ(items[0]["eRefundQuantity"], 1.0);
    EXPECT_EQ(items[1]["eRefundQuantity"], 2.0);
    EXPECT_EQ(items[2]["eRefundQuantity"], nullptr);
    EXPECT_EQ(refunded["bill"]["eRefundAmount"], 30.0);
    // Two lines, one refund.
    EXPECT_EQ(refunded["bill"]["eRefundCount"], 1);
    // The note came without payment items, so the invoice still lists only its own payment of 60.
    ASSERT_EQ(refunded["bill"]["payActivities"].size(), 1u);
    EXPECT_EQ(refunded["bill"]["payActivities"][0]["payAmount"], 60.0);
    EXPECT_EQ(refunded["syncStatus"], 1);
    EXPECT_EQ(bill("RINV-261220-M1001")["bill"]["billCode"], "0220");

    const Json once = everything();
    const auto again = addAndPay(creditNote("CN1", invoiceCode));
    ASSERT_TRUE(again.hasSuccessData());
    EXPECT_EQ(again.data->billNumberCode, first.data->billNumberCode);
    EXPECT_EQ(everything(), once);
}

// Covers lines that have no order line to match by. They name the invoice line's own ID instead,
// and the refund has to land on that line.
TEST_P(ArNeedBillPaymentsTest, LinesWithoutASalesLineAreBookedOnTheInvoiceLineTheyName)
{
    const QString invoiceCode =
        committed(request(QStringLiteral("INV1"), 1, {{"P1", 1, 10, 0}, {"P2", 2, 20, 0}}, QList<Pay>{{"CASH", 30}}));
    const Json stored = bill(invoiceCode)["bill"]["items"];
    ASSERT_EQ(stored.size(), 2u);
    ArNeedAddPayReq note = request(QStringLiteral("CN1"), 3, {{"P1", -1, -10, 0}, {"P2", -2, -20, 0}}, std::nullopt, 1,
                                   invoiceCode);
    // The IDs are read back from the stored invoice, where they are 0 and 1. The first one shows
    // that an ID of 0 counts as given and is matched.
    for (int line = 0; line < 2; ++line)
        (*note.needReq->items)[line].referNeedBillSubID = stored[line].at("needBillSubID").get<qint64>();
    ASSERT_TRUE(addAndPay(note).hasSuccessData());
    const Json items = bill(invoiceCode)["bill"]["items"];
    EXPECT_EQ(items[0]["eRefundQuantity"], 1.0);
    EXPECT_EQ(items[1]["eRefundQuantity"], 2.0);

    // A line naming neither matches none: two absent ids are no match.
    const auto unnamed = addAndPay(request(QStringLiteral("CN2"), 3, {{"P1", -1, -10, 0}}, std::nullopt, 1, invoiceCode));
    EXPECT_THAT(unnamed.message.toStdString(), HasSubstr("matches no line"));
}

// Tells a note that is wrong for a known invoice, which is refused, from a note whose invoice is
// not held here, which is stored on its own.
TEST_P(ArNeedBillPaymentsTest, ACreditNoteThatCannotBeBookedOnItsInvoiceWritesNothing)
{
    const QString invoiceCode = committed(invoice());
    const Json invoiceBefore = bill(invoiceCode);
    // Taken after the invoice is stored, so it includes the counters as that bill left them; the
    // two refused notes must not move them.
    const Json before = everything();
    const auto unmatched = addAndPay(creditNote("CN1", invoiceCode, 9));
    EXPECT_EQ(unmatched.code, "1001");
    EXPECT_THAT(unmatched.message.toStdString(), HasSubstr("matches no line"));
    // The same note without the invoice number: the message has to name the missing field.
    ArNeedAddPayReq unnamed = creditNote("CN2", invoiceCode);
    unnamed.needReq->referMainCode.reset();
    EXPECT_EQ(addAndPay(unnamed).message,
              InfraErrorCodes::parameterValidateError(QStringLiteral("referMainCode")));
    EXPECT_EQ(everything(), before);

    // An invoice this terminal does not hold has nothing to book on.
    const auto elsewhere = addAndPay(creditNote("CN3", QStringLiteral("INV-ELSEWHERE")));
    ASSERT_TRUE(elsewhere.hasSuccessData()) << elsewhere.message.toStdString();
    // The invoice and CN3. CN1 and CN2 left no row.
    EXPECT_EQ(everything()["bills"].size(), 2u);
    EXPECT_EQ(bill(invoiceCode), invoiceBefore);
}

// A refund with money writes the note, the invoice's refund figures and a payment row. When the
// payment row fails, the other two must not remain, or the retry would book the refund on the
// invoice a second time.
TEST_P(ArNeedBillPaymentsTest, ABrokenPaymentRowWriteStoresNothingAndTheRetryStoresOnce)
{
    const QString invoiceCode = committed(invoice());
    const Json invoiceBefore = bill(invoiceCode);
    breakPaymentRows();
    ArNeedAddPayReq refund = creditNote("CN1", invoiceCode);
    // Payment items are needed here: a note without them writes no payment row, and the trigger
    // would not fire.
    refund.paymentReq->paymentItems = QList<PaymentActivityDTO>{
        PaymentActivityDTO::fromJson({{"ssCode", "CASH"}, {"payAmount", -30}, {"paymentFlag", 3}})};
    const auto broken = addAndPay(refund);
    EXPECT_EQ(broken.code, "1001");
    EXPECT_THAT(broken.message.toStdString(), HasSubstr("payment rows are broken"));
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT COUNT(*) AS n FROM ar_needbill"))[0]["n"],
              1);
    EXPECT_EQ(bill(invoiceCode), invoiceBefore);
    // Only the invoice's own payment from before the failure.
    EXPECT_EQ(payments().size(), 1u);

    sql(QStringLiteral("DROP TRIGGER break_payments"));
    // The very same request goes out again, with its request ID unchanged. The failed try must not
    // have left anything that makes this one look already done.
    ASSERT_TRUE(addAndPay(refund).hasSuccessData());
    const Json once = everything();
    EXPECT_EQ(once["bills"].size(), 2u);
    EXPECT_EQ(once["payments"].size(), 2u);
    EXPECT_EQ(bill(invoiceCode)["bill"]["eRefundCount"], 1);
    ASSERT_TRUE(addAndPay(refund).hasSuccessData());
    EXPECT_EQ(everything(), once);
}

TEST_P(ArNeedBillPaymentsTest, AHeldBackCreditNoteWaitsUntilReleasedWithItsHeldRefunds)
{
    // Made in the cloud first: it keeps its number and draws none.
    ArNeedAddPayReq fromCloud = creditNote("CN1", QStringLiteral("INV-ELSEWHERE"));
    // A number that comes with the request is kept as it is, so the local counter has no part in
    // it.
    fromCloud.needReq->needBillCode = QStringLiteral("RINV-C1");
    fromCloud.paymentReq->paymentItems = QList<PaymentActivityDTO>{
        PaymentActivityDTO::fromJson({{"ssCode", "CASH"}, {"payAmount", -30}, {"paymentFlag", 3}})};
    // Holding back stores the bill with status 3 and its payment with status 0, where a plain bill
    // gets 1 for both.
    fromCloud.doNotSync = true;
    const auto answer = addAndPay(fromCloud);
    ASSERT_TRUE(answer.hasSuccessData()) << answer.message.toStdString();
    EXPECT_EQ(answer.data->billNumberCode, "RINV-C1");
    // 0220 is the billCode of credit notes; no counter row for it means that no number was drawn.
    EXPECT_TRUE(
        sqliteCli(dbFile(), QStringLiteral("SELECT * FROM gy_billbumber WHERE billCode = '0220'"))
            .empty());
    const Json held = bill("RINV-C1");
    EXPECT_EQ(held["syncStatus"], 3);
    // Five minutes after the frozen 09:15 UTC.
    EXPECT_EQ(held["pendingSyncTime"], "2026-12-20T09:20:00.000Z");
    EXPECT_EQ(payments()[0]["syncStatus"], 0);

    // Adds two later refunds on the same note, one held with status 3 and one already at 2. The
    // release may touch only the first.
    for (const auto &[id, status] : {std::pair{"F3", 3}, std::pair{"F2", 2}}) {
        const Json refund{{"paymentReq",
                           {{"requestID", id},
                            {"deptCode", "D001"},
                            {"needBillCode", "RINV-C1"},
                            {"buzType", 5},
                            {"paymentItems", Json::array()}}}};
        ASSERT_EQ(
            awaitTask(dbDataProvider().add(SalesPaymentLocal::fromRequest(
                QStringLiteral("D001"), QString(), status, SalesPaymentBillReq::fromJson(refund)))),
            1);
    }

    // Releasing moves status 3 to 1 on the note and on its held payment F3. CN1 at 0 and F2 at 2
    // keep their status, so a payment that is not meant for upload, or was uploaded already, isn't
    // queued.
    ASSERT_TRUE(awaitTask(m_bills.changeCreditNoteReadyToSync("D001", "RINV-C1")).hasSuccessData());
    EXPECT_EQ(bill("RINV-C1")["syncStatus"], 1);
    const Json rows = payments();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["requestID"], "CN1");
    EXPECT_EQ(rows[0]["syncStatus"], 0);
    EXPECT_EQ(rows[1]["requestID"], "F2");
    EXPECT_EQ(rows[1]["syncStatus"], 2);
    EXPECT_EQ(rows[2]["requestID"], "F3");
    EXPECT_EQ(rows[2]["syncStatus"], 1);

    const Json released = everything();
    // Releasing a note that isn't stored here counts as success and changes nothing.
    const auto unknown = awaitTask(m_bills.changeCreditNoteReadyToSync("D001", "RINV-NONE"));
    ASSERT_TRUE(unknown.hasSuccessData());
    EXPECT_EQ(unknown.data->isSuccessful, true);
    EXPECT_EQ(everything(), released);
}

// Paying 30 takes the bill and its order from 50 to 80, and the balance becomes 100 - 80 - 5 = 15.
// The surcharge of 1 is recorded but does not lower the balance.
TEST_P(ArNeedBillPaymentsTest, APaymentOnABillRaisesTheBillAndItsOrderOnce)
{
    storeBillOfOrder();
    const auto paid = awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 1)));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();
    EXPECT_EQ(paid.data->isSuccessful, true);

    const Json b = bill("INV-1");
    EXPECT_EQ(b["bill"]["ePayAmount"], 80.0);
    EXPECT_EQ(b["bill"]["eSurcharge"], 1.0);
    EXPECT_EQ(b["bill"]["balance"], 15.0);
    // The payment row carries the payment up, not the bill.
    EXPECT_EQ(b["syncStatus"], 2);
    const Json o = order();
    // Each figure is stored twice, as a column and inside the document, and the two must not drift
    // apart.
    for (const char *field : {"initPaidAmount", "eAccountedAmount", "ePayAmount"}) {
        EXPECT_EQ(o[field], 80.0) << field;
        EXPECT_EQ(o["order"][field], 80.0) << field;
    }
    EXPECT_EQ(o["syncStatus"], 2);
    Json rows = payments();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["requestID"], "PAY1");
    EXPECT_EQ(rows[0]["syncStatus"], 1);

    // Sending PAY1 again must leave the bill, the order and the payment rows as they are: the
    // request ID marks it as booked.
    const Json once = everything();
    ASSERT_TRUE(awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 1))).isSuccess());
    EXPECT_EQ(everything(), once);

    // Status 0: a row that is never uploaded.
    ASSERT_TRUE(awaitTask(m_bills.addNeedPayment(payment("PAY2", 10, 0), false, 0)).isSuccess());
    rows = payments();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["syncStatus"], 0);
    // The status passed in affects only the upload of the payment row; the money still counts, 15
    // - 10 = 5.
    EXPECT_EQ(bill("INV-1")["bill"]["balance"], 5.0);
}

// Payments of cents on a stored bill: the bill and its order keep the exact
// decimal sums, as the shortest texts of what they store.
TEST_P(ArNeedBillPaymentsTest, PaymentsOnABillAddUpToTheExactDecimalSum)
{
    storeBillOfOrder();
    // They add up to 40.35, so 50 becomes 90.35 and the balance 100 - 90.35 - 5 = 4.65. The
    // surcharges make 0.1 + 3 * 0.2 = 0.7. Plain double addition drifts on such values: 0.1 + 0.2
    // alone gives 0.30000000000000004.
    const double amounts[] = {12.34, 0.1, 0.2, 27.71};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(awaitTask(m_bills.addNeedPayment(payment(QStringLiteral("PAY%1").arg(i),
                                                             amounts[i], i == 0 ? 0.1 : 0.2)))
                        .isSuccess());
    // Compares texts and not doubles, so a sum that is off in its last binary digit shows up as
    // extra decimals.
    const auto text = [](const Json &value) {
        return numberText(value.get<double>()).toStdString();
    };
    const Json b = bill("INV-1")["bill"];
    EXPECT_EQ(text(b["ePayAmount"]), "90.35");
    EXPECT_EQ(text(b["eSurcharge"]), "0.7");
    EXPECT_EQ(text(b["balance"]), "4.65");
    const Json o = order();
    for (const char *field : {"initPaidAmount", "eAccountedAmount", "ePayAmount"}) {
        EXPECT_EQ(text(o[field]), "90.35") << field;
        EXPECT_EQ(text(o["order"][field]), "90.35") << field;
    }
}

// A new bill, an invoice refunded by a credit note and a bill paid later:
// each write leaves the figure columns as the document has them.
TEST_P(ArNeedBillPaymentsTest, EveryBillWriteCopiesItsDocumentsFiguresIntoTheirColumns)
{
    const QString invoiceCode = committed(invoice());
    ASSERT_TRUE(addAndPay(creditNote("CN1", invoiceCode)).hasSuccessData());
    storeBillOfOrder();
    const auto paid = awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 1)));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();

    // COUNT on a column skips nulls, so 3 of 3 means that each bill has its amount column filled.
    // Without this, the next check could pass on rows that have no figures at all.
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT COUNT(*) AS bills, COUNT(billAmount) "
                                                 "AS figured FROM ar_needbill")),
              (Json::array({Json{{"bills", 3}, {"figured", 3}}})));
    EXPECT_EQ(billsWithStrayFigures(), Json::array());
}

// A new bill with its payment, a credit note refunding an invoice and a
// bill paid later, alone and in a batch: each payment's items are stored as
// its document has them.
TEST_P(ArNeedBillPaymentsTest, EveryPaymentWriteStoresItsItemsAsItsDocumentHasThem)
{
    const QString invoiceCode = committed(invoice());
    ASSERT_TRUE(addAndPay(creditNote("CN1", invoiceCode)).hasSuccessData());
    storeBillOfOrder();
    const auto paid = awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 1)));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();
    // The batch call takes each payment with its own upload status, here 1 for both.
    const auto batch = awaitTask(m_bills.addNeedPayments(
        {ArNeedBillService::QueuedNeedPayment{payment("PAY2", 5, 1), 1},
         ArNeedBillService::QueuedNeedPayment{payment("PAY3", 6, 1), 1}}));
    ASSERT_TRUE(batch.hasSuccessData()) << batch.message.toStdString();

    const auto [items, stray] = paymentsWithStrayItems();
    // The invoice's cash, PAY1, PAY2 and PAY3 give four items; the credit note adds none. The
    // lower bound keeps the empty list below from passing just because nothing was compared.
    EXPECT_GE(items, 4);
    EXPECT_EQ(stray, Json::array());
}

// Three refusals in turn: an unknown bill, an empty bill code and a missing item list. One
// snapshot at the end shows that none of them wrote anything.
TEST_P(ArNeedBillPaymentsTest, APaymentForABillNotStoredOrWithoutItsCodesWritesNothing)
{
    storeBillOfOrder();
    const Json before = everything();
    EXPECT_EQ(awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 0, "INV-NONE"))).message,
              InfraErrorCodes::dataNotExists());
    EXPECT_EQ(awaitTask(m_bills.addNeedPayment(payment("PAY1", 30, 0, ""))).message,
              InfraErrorCodes::parameterValidateError(QStringLiteral("needBillCode")));
    // The bill exists and the rest is valid, so the missing items are the only reason left for the
    // refusal.
    PaymentBillReq noItems = payment("PAY1", 30, 0);
    noItems.paymentItems.reset();
    EXPECT_EQ(awaitTask(m_bills.addNeedPayment(noItems)).code, "1001");
    EXPECT_EQ(everything(), before);
}

// Two terminals sending the same payment at once: booked once, every round.
TEST_P(ArNeedBillPaymentsTest, TheSamePaymentSentTwiceAtOnceIsBookedOnce)
{
    storeBillOfOrder();
    // A second service object, so recognising the duplicate can't depend on something that the
    // first one keeps in its members.
    ArNeedBillService other;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString id = QStringLiteral("PAY-%1").arg(round);
        // Both calls carry the same request ID and are started before either is awaited. Whichever
        // comes second must still answer with success, since its payment is booked.
        const auto [a, b] = awaitTask(bothOf(m_bills.addNeedPayment(payment(id, 1, 0)),
                                             other.addNeedPayment(payment(id, 1, 0))));
        ASSERT_TRUE(a.isSuccess()) << a.message.toStdString();
        ASSERT_TRUE(b.isSuccess()) << b.message.toStdString();
        // The bill starts at 50 and each round may add 1 only once: 51 after round 0, 70 after
        // round 19. A double booking shows up in the round where it happens.
        EXPECT_EQ(bill("INV-1")["bill"]["ePayAmount"], 51.0 + round);
        EXPECT_EQ(order()["ePayAmount"], 51.0 + round);
    }
    // Forty calls, twenty rows.
    EXPECT_EQ(payments().size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ArNeedBillPaymentsTest, ::testing::Values(false, true),
                         [](const auto &info) {
                             // Turns the parameter into a readable suffix of the test name;
                             // otherwise the two runs would be told apart only by an index.
                             return info.param ? "NodeClient" : "OwnDatabase";
                         });

// From the cloud: the simulator books the bill and the payment, and the
// local copy follows.
class ArNeedBillCloudPaymentsTest : public ArNeedBillPaymentsBase {
protected:
    void SetUp() override
    {
        // Comes first because it sets a merchant ID of its own, which the simulator's replaces
        // below. Set the other way round, requests would go out under the wrong merchant.
        setUpTerminal(false);
        // The simulator is one shared instance, so whatever the previous test booked has to be
        // cleared. The department is then added again, since the reset removes it too.
        sim().resetEmpty();
        sim().admin("POST", QStringLiteral("rows/all-org-depts"),
                    Json::array({Json{{"deptCode", "D001"}}}));
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // Looks at the simulator's bill rows through its admin access, whereas cloudList() goes
    // through the API that terminals use.
    static Json cloudBills() { return sim().admin("GET", QStringLiteral("rows/ar-needs")); }

    // A list the department's terminals read from the cloud.
    static Json cloudList(const char *resource, const Json &body)
    {
        // The merchant and the department travel as headers, not in the body.
        const auto reply = sim().request(
            "POST", QStringLiteral("/api/") + QLatin1String(resource), PosJson::dumpUtf8(body),
            {{"MerchantId", sim().merchant().toUtf8()}, {"BranchId", "D001"}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json()["data"];
    }

    // Like the other suite's payment, but the surcharge is fixed at 1 and the bill code has to be
    // given, because the cloud picks it.
    static PaymentBillReq payment(const QString &requestId, const QString &code, double amount)
    {
        PaymentBillReq bill;
        bill.requestID = requestId;
        bill.deptCode = QStringLiteral("D001");
        bill.needBillCode = code;
        bill.buzType = 6;
        bill.paymentItems = QList<PaymentActivityDTO>{PaymentActivityDTO::fromJson(
            {{"ssCode", "CASH"}, {"payAmount", amount}, {"surcharge", 1}, {"paymentFlag", 3}})};
        return bill;
    }

    // The invoice made in the cloud, and its copy kept back from upload here.
    QString invoiceInBoth()
    {
        // The second argument sends the bill to the cloud instead of booking it here.
        const auto made = awaitTask(m_bills.addAndPayArNeed(invoice(), true));
        EXPECT_TRUE(made.hasSuccessData()) << made.message.toStdString();
        const QString code = made.data ? made.data->billNumberCode.value_or(QString()) : QString();
        ArNeedAddPayReq copy = invoice();
        // The copy takes over the cloud's number, so a later payment finds the same bill on both
        // sides. Holding it back keeps it from being sent up as a second bill.
        copy.needReq->needBillCode = code;
        copy.doNotSync = true;
        EXPECT_EQ(committed(copy), code);
        return code;
    }
};

// Sends the same invoice twice and expects one cloud bill, with the same ID and number in both
// answers. It then reads the bill and its payment the way other terminals would.
TEST_F(ArNeedBillCloudPaymentsTest, TheCloudNumbersTheBillOnceAndKeepsItsPayment)
{
    const auto made = awaitTask(m_bills.addAndPayArNeed(invoice(), true));
    ASSERT_TRUE(made.hasSuccessData()) << made.message.toStdString();
    EXPECT_EQ(made.data->isSuccessful, true);
    // Numbered by the cloud, so the M1 of local numbers is missing.
    EXPECT_EQ(made.data->billNumberCode, "INV-261220-001");
    EXPECT_GT(made.data->billId.value_or(0), 0);
    const auto again = awaitTask(m_bills.addAndPayArNeed(invoice(), true));
    ASSERT_TRUE(again.hasSuccessData());
    EXPECT_EQ(again.data->billId, made.data->billId);
    EXPECT_EQ(again.data->billNumberCode, made.data->billNumberCode);

    const Json bills = cloudBills();
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["clientNeedBillID"], "INV1");
    EXPECT_EQ(bills[0]["billAmount"], 60.0);
    EXPECT_EQ(bills[0]["items"][2]["needBillSubID"], 2);
    const Json pulled =
        cloudList("datasync/ar-needs/query-list", Json{{"fromBillDate", "2026-12-20"}});
    ASSERT_EQ(pulled.size(), 1u);
    EXPECT_EQ(pulled[0]["needBillCode"], "INV-261220-001");
    EXPECT_EQ(cloudList("arpayactivity/query-list",
                        Json{{"referMainCode", "INV-261220-001"}, {"deptCode", "D001"}})
                  .size(),
              1u);
    // Booking in the cloud does not by itself put a bill in the local table; that is why
    // invoiceInBoth() stores a copy.
    EXPECT_TRUE(sqliteCli(dbFile(), QStringLiteral("SELECT * FROM ar_needbill")).empty());
}

TEST_F(ArNeedBillCloudPaymentsTest, ACloudPaymentHasReachedTheLocalCopyWhenItAnswers)
{
    const QString code = invoiceInBoth();
    // The cloud has this payment already, so the local row gets status 0 and isn't uploaded again.
    const auto paid = awaitTask(m_bills.addNeedPayment(payment("PAY1", code, 20), true, 0));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();
    // Read straight after the answer, without waiting: the local copy has to be at 60 + 20 = 80 by
    // then.
    EXPECT_EQ(bill(code)["bill"]["ePayAmount"], 80.0);
    // INV1 sorts before PAY1, so the last row is the new payment.
    EXPECT_EQ(payments().back()["syncStatus"], 0);
    EXPECT_EQ(cloudBills()[0]["ePayAmount"], 80.0);
    // The cloud's activities of the bill: the invoice's payment and this one.
    EXPECT_EQ(
        cloudList("arpayactivity/query-list", Json{{"referMainCode", code.toStdString()}}).size(),
        2u);
    // Booked once in the cloud as well.
    ASSERT_TRUE(awaitTask(m_bills.addNeedPayment(payment("PAY1", code, 20), true, 0)).isSuccess());
    EXPECT_EQ(cloudBills()[0]["ePayAmount"], 80.0);
    EXPECT_EQ(bill(code)["bill"]["ePayAmount"], 80.0);

    // A bill the cloud does not know: its refusal, and nothing here.
    const Json before = everything();
    // The cloud is asked first, and its refusal ends the call before anything is stored locally.
    EXPECT_EQ(awaitTask(m_bills.addNeedPayment(payment("PAY2", "INV-NONE", 5), true)).code, "1001");
    EXPECT_EQ(everything(), before);
}

// Once the cloud has booked a payment, a local failure must not turn the answer into an error, as
// the money is already counted there. The error log is then the only trace of the difference.
TEST_F(ArNeedBillCloudPaymentsTest, AFailedLocalUpdateIsLoggedAndTheCloudsAnswerStands)
{
    const QString code = invoiceInBoth();
    // Set only after the invoice is in both places, because storing the local copy inserts a
    // payment row too.
    breakPaymentRows();
    const LogCapture log;
    const auto paid = awaitTask(m_bills.addNeedPayment(payment("PAY-LOST", code, 20), true));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();
    EXPECT_EQ(cloudBills()[0]["ePayAmount"], 80.0);
    // The local bill stays at 60 although its own table still works: its total is not raised
    // without the payment row.
    EXPECT_EQ(bill(code)["bill"]["ePayAmount"], 60.0);
    // Keeps only the errors that name this payment, so unrelated log lines don't count. One entry
    // is expected, and it has to carry the database's reason.
    QStringList lost;
    for (const QString &text : log.texts(LogLevel::error))
        if (text.contains(QStringLiteral("PAY-LOST")))
            lost.append(text);
    ASSERT_EQ(lost.size(), 1) << log.text();
    EXPECT_THAT(lost[0].toStdString(), HasSubstr("payment rows are broken"));
}

} // namespace ar_need_bill_payments_test
} // namespace
