/*
 * Stores made-up bills in the fixture's database, lets InvoiceProcessor load them by client id and
 * checks what it produces: the print model, plain, gift, command and graphic tickets, the HTML
 * document and the mail. Model tests compare fields or golden JSON, while ticket tests decode the
 * printer bytes back into lines, images and cuts. The last test sends a ticket over a real
 * connection to a printer simulator. Templates, terminal receipts and the bill have to be stored
 * before a build starts, and cases that share one test use different client ids, since they share
 * its database.
 */
#include "modules/ar/arneed/invoice_process.h"

#include "app/modules/ar/arneed/arneed_print_fixture.h"
#include "common/pos_error.h"
#include "dataservices/print_log_data_service.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "support/printer_sim/printer_sim_process.h"

#include <QTemporaryDir>

#include <QImage>

#include <gtest/gtest.h>

namespace {
namespace invoice_process_test {

// Short form of a payment for the case tables. Entries are filled by position, so the order of the
// fields matters.
struct Pay {
    const char *ssCode;
    const char *ssName;
    double amount;
    // The value 1 marks a returned payment and turns its listed sign; see the payment sign cases.
    qint64 flag = 0;
    // Names the terminal transaction whose receipt belongs to the payment; empty stands for a
    // payment without one.
    const char *buzTrxID = "";
};

ArPayActivityBrief paymentOf(const Pay &p, qint64 id)
{
    ArPayActivityBrief payment;
    payment.payActivityID = id;
    payment.requestID = QStringLiteral("pay-%1").arg(id);
    payment.ssCode = QString::fromLatin1(p.ssCode);
    payment.ssName = QString::fromLatin1(p.ssName);
    payment.payAmount = p.amount;
    payment.paymentFlag = p.flag;
    // The field is left untouched for an empty id, so a cash payment carries no transaction id
    // rather than an empty one.
    if (*p.buzTrxID)
        payment.buzTrxID = QString::fromLatin1(p.buzTrxID);
    return payment;
}

// Fields left out of the JSON keep whatever fromJson gives them, so a case needs to name only
// those it cares about.
ArNeedBillItemDTO lineOf(const char *json)
{
    return ArNeedBillItemDTO::fromJson(PosJson::parse(QByteArray(json)));
}

// A mug line, a weighed line with a hand-entered weight, and a serial line.
QList<ArNeedBillItemDTO> shopLines()
{
    // The figures fit the totals in billOf: the fAmounts 12 + 10 + 8 make the bill amount of 30,
    // the taxes 1.09 + 0 + 0.73 make 1.82, and the radio's 12.5 % off 8.00 is the total deduction
    // of 1.00. The quantities add up to the 3.5 items on the receipt. A change to one line has to
    // be carried into billOf, the expected receipt and the golden files.
    return {
        lineOf(R"({"needBillSubID": 1, "materialCode": "M1", "materialIdentityCode": "MUG", "materialName": "Mug",
            "unitName": "EA", "unitRatio": 1, "quantity": 2, "normalPrice": 7.0, "price": 6.0, "billPrice": 6.0,
            "billAmount": 12.0, "fAmount": 12.0, "primePrice": 5.4545, "primeAmount": 10.91, "gstRate": 10,
            "gstAmount": 1.09, "deductRate": 0, "remarkSub": "gift wrap"})"),
        lineOf(R"({"needBillSubID": 2, "materialCode": "M2", "materialIdentityCode": "BEEF", "materialName": "牛肉",
            "unitName": "kg", "unitRatio": 1, "quantity": 0.5, "normalPrice": 20.0, "price": 20.0, "billPrice": 20.0,
            "billAmount": 10.0, "fAmount": 10.0, "primePrice": 20.0, "primeAmount": 10.0, "gstRate": 0,
            "gstAmount": 0, "scalable": true, "weightChanged": true})"),
        lineOf(R"({"needBillSubID": 3, "materialCode": "M3", "materialIdentityCode": "RADIO", "materialName": "Radio",
            "model": "R1", "colorName": "Red", "unitName": "EA", "unitRatio": 1, "hsUnitRatio": 0, "quantity": 1,
            "normalPrice": 8.0, "price": 8.0, "billPrice": 7.0, "billAmount": 7.0, "fAmount": 8.0,
            "primePrice": 7.2727, "primeAmount": 7.27, "gstRate": 10, "gstAmount": 0.73, "deductRate": 12.5,
            "deductAmount": 1.0,
            "serialItems": [{"serialNumber": "SN-1", "serialNumberQuantity": 1}],
            "dimensionsItems": [{"dimensionsType": 1, "length": 30, "width": 20},
                                {"dimensionsType": 2, "length": 40, "width": 30, "height": 10.5}]})"),
    };
}

// Describes one bill by what differs from a plain cash invoice, which is what the defaults give.
// Cases fill it by position, so a new member belongs at the end.
struct BillCase {
    const char *name;
    qint64 needType = 1;
    const char *billCode = "0210";
    bool creditNotes = false;
    // Leaving this out gives one cash payment of 28.00; passing empty braces, as the credit note
    // case does, gives a bill without payments.
    QList<Pay> payments = {{"CASH", "Cash", 28.0}};
};

// Builds the full bill behind a case. Amounts are the same for each kind and stay positive, so a
// negative figure on a credit note or refund comes from the processor.
ArNeedBillDTO billOf(const BillCase &c, const QString &clientId)
{
    ArNeedBillDTO bill;
    bill.clientNeedBillID = clientId;
    // The printed number follows from the client id: plain becomes INV-PLAIN.
    bill.needBillCode = QStringLiteral("INV-") + clientId.toUpper();
    bill.needType = c.needType;
    bill.billCode = QString::fromLatin1(c.billCode);
    bill.referBillCode = QStringLiteral("0200");
    bill.coreMainCode = QStringLiteral("SO-1");
    bill.creditNotes = c.creditNotes;
    bill.deptCode = QStringLiteral("D1");
    bill.machineID = QStringLiteral("POS-1");
    bill.cusCode = QStringLiteral("C1");
    bill.clientCusID = QStringLiteral("cc-1");
    bill.makerName = QStringLiteral("Una");
    bill.billDate = QStringLiteral("2025-01-06T00:00:00");
    bill.makeTime = QStringLiteral("2025-01-06T21:30:00");
    // The receipt's transaction time of 22:30 matches this field, not the 21:30 of makeTime or the
    // 22:05 of the fake clock.
    bill.localBillTime = QStringLiteral("2025-01-06T22:30:00");
    // The printed total is 30 - 2 - 0.02 = 27.98 and the paid figure 28 - 0.02 = 27.98, which
    // leaves 30 - 2 - 28 = 0 due.
    bill.billAmount = 30.0;
    bill.orderDiscount = 2.0;
    bill.ePayAmount = 28.0;
    bill.totalGSTAmount = 1.82;
    bill.totalDeductAmount = 1.0;
    // Small enough to count as no surcharge, yet not zero, so a plain comparison with zero would
    // let it through.
    bill.eSurcharge = 0.000001;
    bill.eRoundingAmount = 0.02;
    // The receipt shows the balance after this sale: 10 - 4 + 3 = 9 points.
    bill.timePoint = 10;
    bill.pointUsed = 4;
    bill.pointReward = 3;
    bill.remark = QStringLiteral("Leave at the door");
    bill.items = shopLines();
    QList<ArPayActivityBrief> payments;
    qint64 id = 0;
    // Ids count up from 1 within a bill, so the request ids pay-1, pay-2 repeat from one bill to
    // the next.
    for (const Pay &p : c.payments)
        payments.append(paymentOf(p, ++id));
    bill.payActivities = payments;
    return bill;
}

class InvoiceProcessTest : public ArNeedPrintFixture {
protected:
    // Stores the bill first and hands the processor only the client id, so the build has to load
    // the bill from the database instead of taking it from memory.
    InvoiceProcessor storedProcessor(const BillCase &c, const QString &clientId)
    {
        storeBill(billOf(c, clientId));
        return InvoiceProcessor(std::nullopt, clientId, false);
    }
};

TEST_F(InvoiceProcessTest, EachBillsModelEqualsItsGoldenKeyForKeyInOrder)
{
    // The client id and the golden file's name both come from the case's name, so renaming a case
    // means renaming its file.
    const BillCase cases[] = {
        {"invoice"},
        {"refund", 3, "0220", false, {{"CASH", "Cash", 20.0, 0}, {"CASH", "Cash", 5.0, 1}}},
        {"credit_note", 3, "0220", true, {}},
        {"deposit", 4, "0210", false, {{"CASH", "Cash", 50.0}}},
        {"two_terminal_payments", 1, "0210", false,
         {{"EFT", "Card", 10.0, 0, "T1"}, {"EFT", "Card", 18.0, 0, "T2"}}},
    };
    for (const BillCase &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceProcessor processor = storedProcessor(c, QString::fromLatin1(c.name));
        const std::optional<SalesOrderPrintModel> model = awaitTask(processor._buildPrintDataModel());
        ASSERT_TRUE(model.has_value());
        const Json written = model->toJson();
        const QString golden = QStringLiteral("invoice_%1.json").arg(QString::fromLatin1(c.name));
        // With this variable set, the files are written anew from the current model. The
        // comparison below then reads what was just written, so such a run renews the goldens and
        // does not check them.
        if (qEnvironmentVariableIsSet("POS_WRITE_GOLDENS")) {
            // The file object ends with this block, which flushes and closes it before goldenOf
            // opens the same file.
            QFile out(QStringLiteral(POS_TEST_SOURCE_DIR "/app/modules/ar/arneed/golden/") + golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(PosJson::dumpUtf8(written, 1) + '\n');
        }
        // Both sides are compared as text, so the order of the keys counts too. The golden is
        // parsed and dumped again first, which makes its own spacing irrelevant.
        EXPECT_EQ(PosJson::dump(written, 1), PosJson::dump(goldenOf(golden), 1));
    }
}

TEST_F(InvoiceProcessTest, PaymentSignsFollowTheDocumentAndTheReturnFlag)
{
    // Two turns cancel out: a refund lists its payment of 20 as -20, and a returned payment on
    // that refund as 20 again.
    const struct {
        const char *name;
        const char *billCode;
        qint64 flag;
        double listed;
    } cases[] = {
        {"refund, payment", "0220", 0, -20},
        {"refund, return", "0220", 1, 20},
        {"invoice, payment", "0210", 0, 20},
        {"invoice, return", "0210", 1, -20},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The kind and the document code have to agree, so 0220 goes with needType 3 and 0210 with
        // needType 1.
        BillCase bill{c.name, QLatin1String(c.billCode) == QLatin1String("0220") ? 3 : 1, c.billCode};
        bill.payments = {{"CASH", "Cash", 20.0, c.flag}};
        InvoiceProcessor processor = storedProcessor(bill, QStringLiteral("sign-%1").arg(++n));
        const std::optional<SalesOrderPrintModel> model = awaitTask(processor._buildPrintDataModel());
        ASSERT_TRUE(model && model->payActivityList);
        // The number and its printed text are separate keys, and both must carry the turned sign.
        const Json &payment = model->payActivityList->at(0);
        EXPECT_DOUBLE_EQ(payment.at("payAmount").get<double>(), c.listed);
        EXPECT_EQ(payment.at("amount"), NumberDisplay::toMoneyString(c.listed).toStdString());
    }
}

// Sums whose exact value ends in a half cent: 1.45 at 10 % is 0.145 of tax,
// and 1.5 kg at 1.49 (2.235) less the 2.00 billed saves 0.235. In doubles
// they fall just below the half and round down.
TEST_F(InvoiceProcessTest, TotalsOfThreeDecimalSumsRoundTheExactHalfCentUp)
{
    // The refund rounds by size and then carries its minus: -0.145 becomes -0.15, not -0.14. It
    // reports no saving at all, though its line still shows the normal amount of -2.24.
    const struct {
        const char *name;
        qint64 needType;
        const char *billCode;
        const char *primeGst;
        std::optional<QString> saving;
        const char *normal;
    } cases[] = {
        {"invoice", 1, "0210", "$0.15", QStringLiteral("$0.24"), "$2.24"},
        {"refund", 3, "0220", "$-0.15", std::nullopt, "$-2.24"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillCase kind{c.name, c.needType, c.billCode};
        ArNeedBillDTO bill = billOf(kind, QStringLiteral("half-%1").arg(++n));
        // Replaces the totals billOf wrote for three lines. A discount of zero also keeps the
        // saving down to the line's own 2.235 - 2.00.
        bill.billAmount = 2.0;
        bill.orderDiscount = 0.0;
        // The expected tax is primeAmount times gstRate, 1.45 at 10 %; the line's gstAmount of
        // 0.55 differs on purpose of the sum and would show if it were used.
        bill.items = QList<ArNeedBillItemDTO>{lineOf(R"({"needBillSubID": 1, "materialCode": "M2",
            "materialIdentityCode": "BEEF", "materialName": "Beef", "unitName": "kg", "unitRatio": 1,
            "quantity": 1.5, "normalPrice": 1.49, "price": 1.3333, "billPrice": 1.3333, "billAmount": 2.0,
            "fAmount": 2.0, "primePrice": 0.9667, "primeAmount": 1.45, "gstRate": 10, "gstAmount": 0.55,
            "scalable": true})")};
        storeBill(bill);
        InvoiceProcessor processor(std::nullopt, *bill.clientNeedBillID, false);
        const std::optional<SalesOrderPrintModel> model = awaitTask(processor._buildPrintDataModel());
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(model->totalPrimeGstAmount, QString::fromLatin1(c.primeGst));
        EXPECT_EQ(model->totalSavingAmount, c.saving);
        // Stops here when the line is missing, because first() needs a list that is not empty.
        ASSERT_TRUE(model->items && model->items->size() == 1);
        EXPECT_EQ(model->items->first().normaAmount, QString::fromLatin1(c.normal)) << "the line the saving adds";
    }
}

TEST_F(InvoiceProcessTest, TerminalPaymentsDecideExistEftpos)
{
    // The flag has a set and an unset state. It is true for a bill without payments too, so it
    // does not prove that a terminal was used; the size of eftposPayActivities does.
    const struct {
        const char *name;
        QList<Pay> payments;
        std::optional<bool> existEftpos;
        qsizetype terminalPayments;
    } cases[] = {
        {"no payments at all", {}, true, 0},
        {"cash only", {{"CASH", "Cash", 28.0}}, std::nullopt, 0},
        {"cash and card", {{"CASH", "Cash", 18.0}, {"EFT", "Card", 10.0, 0, "T1"}}, true, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillCase bill{c.name};
        bill.payments = c.payments;
        InvoiceProcessor processor = storedProcessor(bill, QStringLiteral("eft-%1").arg(++n));
        const std::optional<SalesOrderPrintModel> model = awaitTask(processor._buildPrintDataModel());
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(model->existEftpos, c.existEftpos);
        EXPECT_EQ(model->eftposPayActivities.size(), c.terminalPayments);
    }
}

TEST_F(InvoiceProcessTest, TheTitleAndConditionsFollowTheKindOfDocument)
{
    // Both texts are stored for each case, so picking the wrong one shows up as the other text and
    // not as an empty field.
    storeTemplate(QStringLiteral("pos-condition"), 3, QStringLiteral("No refunds on sale items"));
    storeTemplate(QStringLiteral("cn-condition"), 3, QStringLiteral("Credit valid for 90 days"));
    // A refund shares the credit note's condition text but has its own title, and a deposit shares
    // the invoice's. The total is 27.98 throughout, with its sign turned for 0220.
    const struct {
        BillCase bill;
        const char *title;
        const char *condition;
        const char *total;
    } cases[] = {
        {{"inv"}, "TAX INVOICE", "No refunds on sale items", "$27.98"},
        {{"cn", 3, "0220", true}, "CREDIT NOTE", "Credit valid for 90 days", "$-27.98"},
        {{"rf", 3, "0220", false}, "REFUND", "Credit valid for 90 days", "$-27.98"},
        {{"dep", 4}, "DEPOSIT RECEIPT", "No refunds on sale items", "$27.98"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bill.name);
        InvoiceProcessor processor = storedProcessor(c.bill, QString::fromLatin1(c.bill.name));
        const std::optional<SalesOrderPrintModel> model = awaitTask(processor._buildPrintDataModel());
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(model->pageTitle, c.title);
        EXPECT_EQ(model->condition, c.condition);
        EXPECT_EQ(model->totalFAmount, c.total);
        // A surcharge of a millionth counts as none.
        EXPECT_FALSE(model->eSurcharge.has_value());
    }
}

TEST_F(InvoiceProcessTest, DescriptionsAndDimensionsFollowTheirRules)
{
    // The custom name wins over materialName, and over the name passed as the second argument.
    // Model and colour follow in brackets.
    const ArNeedBillItemDTO custom =
        lineOf(R"({"customeMaterialName": "Special Tea", "materialName": "Tea", "model": "M1", "colorName": "Red"})");
    EXPECT_EQ(InvoiceProcessor::buildMaterialDescription(custom, QStringLiteral("Tea")), "Special Tea(M1)(Red)");
    // An empty slot still takes the custom name, but no colour.
    EXPECT_EQ(InvoiceProcessor::buildMaterialDescription(custom, std::nullopt), "Special Tea(M1)");

    // Height is optional, but length and width are both needed: a record with length and height
    // alone gives no text.
    const struct {
        const char *record;
        std::optional<QString> text;
    } dimensions[] = {
        {R"({"length": 30, "width": 20})", QStringLiteral("30*20")},
        {R"({"length": 30, "width": 20, "height": 5.5})", QStringLiteral("30*20*5.5")},
        {R"({"length": 30, "height": 5})", std::nullopt},
    };
    for (const auto &d : dimensions)
        EXPECT_EQ(InvoiceProcessor::buildMaterialDimensionStr(PosJson::parse(QByteArray(d.record))), d.text) << d.record;
    EXPECT_EQ(InvoiceProcessor::buildMaterialDimensionStr(std::nullopt), std::nullopt);
}

TEST_F(InvoiceProcessTest, APlainReceiptDecodesRowForRow)
{
    storeTemplate(QStringLiteral("pos-condition"), 3, QStringLiteral("Keep this<br>receipt"));
    // The first processor stores the bill and marks it as printed. The second is a new one, so its
    // DUPLICATE heading must come from the stored mark and not from state kept in the first.
    InvoiceProcessor first = storedProcessor({"plain"}, QStringLiteral("plain"));
    awaitTask(first.markInvoiceAsPrinted());
    InvoiceProcessor processor(std::nullopt, QStringLiteral("plain"), false);
    const QByteArray bytes = awaitTask(processor.buildTicketContent());
    // A full row of this receipt is 48 characters wide.
    const QString divider(48, QLatin1Char('-'));
    // Left and right columns are read back without a gap, hence EA$12.00. AMOUNT is 30 + 1 = 31
    // and DISCOUNT 1 + 2 = 3; normal prices of 14 + 10 + 8 = 32 against 28 after the order
    // discount give the saving of 4. The RRP shows on the mug alone, whose normal price differs
    // from its price. The hash sign marks the hand-entered weight and calls up the note further
    // down. The break tag in the condition is printed as plain text here.
    const QStringList expected{
        "DUPLICATE", divider, "",
        "Harbour Deli & Co", "1 Pier St Sydney 2000 NSW", "Tax No.:51 824 753 556", "Tel:02 9000 1234",
        "Email:shop@example.com", "",
        "TAX INVOICE", "Invoice No.:INV-PLAIN", "6/1/2025", "Cashier:Una", divider, "",
        "Mug", "(RRP $7.00) 2 x $6.00/EA$12.00", "",
        "#牛肉", "0.500 x $20.00/kg$10.00", "",
        "Radio(R1)(Red)", "- SN-1(1)", "1 x $8.00/EA$8.00", "",
        divider,
        "SUBTOTAL:$30.00", "ITEM(S):3.5", "AMOUNT:$31.00", "DISCOUNT:$3.00", "TOTAL:$27.98",
        "SAVING AMOUNT:$4.00", "GST INCLUDES IN TOTAL:$1.82", "ROUNDING:$0.02", "PAID:$27.98", "Due Amount:$0.00",
        divider,
        "Cash$28.00", "",
        "Transaction:6/1/2025 22:30", divider,
        "Customer: Ann <Lee>", "Telephone: 0400 000 001", "Address: 5 Hill Rd", "Points: 9", divider,
        "# Weight quantity is manually entered", divider,
        "Note: Leave at the door", divider,
        "Keep this<br>receipt", divider,
    };
    const QStringList lines = decodedLines(bytes);
    // Guards the indexing below against a short receipt. More lines may follow the expected ones,
    // since the loop compares only as far as the list goes.
    ASSERT_GE(lines.size(), expected.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i;
    const SimJob job = EscPosDecoder::decode(bytes);
    const QList<const SimEvent *> cuts = job.ofKind(SimEvent::cut);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_FALSE(cuts.first()->full);
    // The cut has to come last, so that nothing is printed beyond it.
    EXPECT_EQ(job.events.last().kind, SimEvent::cut);
    // The bill number's barcode and the loyalty QR code, as pictures.
    EXPECT_EQ(job.ofKind(SimEvent::image).size(), 2);
    EXPECT_TRUE(job.ofKind(SimEvent::unknown).isEmpty());
}

TEST_F(InvoiceProcessTest, ARefundReceiptSpeaksOfCredit)
{
    BillCase refund{"credit", 3, "0220"};
    // The payment is 20.00 while the bill's ePayAmount stays 28.00. The receipt therefore shows
    // that Credited comes from the bill, 28 - 0.02 with the sign turned, and Cash from the payment
    // list.
    refund.payments = {{"CASH", "Cash", 20.0, 0}};
    InvoiceProcessor processor = storedProcessor(refund, QStringLiteral("credit"));
    const QStringList lines = decodedLines(awaitTask(processor.buildTicketContent()));
    for (const char *expected : {"Credit No.:INV-CREDIT", "Credited:$-27.98", "Credit Remaining:$0.00", "Cash$-20.00"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    // This bill was never marked as printed, so the DUPLICATE heading must be missing.
    for (const char *absent : {"Invoice No.:INV-CREDIT", "DUPLICATE"})
        EXPECT_FALSE(lines.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(InvoiceProcessTest, AGiftTicketShowsNoPrice)
{
    InvoiceProcessor processor = storedProcessor({"gift"}, QStringLiteral("gift"));
    const QByteArray bytes = awaitTask(processor.buildGiftTicketContent());
    const QStringList lines = decodedLines(bytes);
    EXPECT_TRUE(lines.contains(QStringLiteral("GIFT RECEIPT")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Invoice No.:INV-GIFT")));
    // Looks for the dollar sign instead of known amounts, so a price in a new row would be caught
    // as well.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('$'))) << line.toStdString();
    // Searches the joined text because the list's own contains matches whole lines only and would
    // miss a label followed by a figure.
    for (const char *absent : {"TOTAL:", "PAID:", "Due Amount:", "DUPLICATE"})
        EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QString::fromLatin1(absent))) << absent;
    const SimJob job = EscPosDecoder::decode(bytes);
    const QList<const SimEvent *> cuts = job.ofKind(SimEvent::cut);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_FALSE(cuts.first()->full);
}

TEST_F(InvoiceProcessTest, CommandModeFillsTheTemplateWithBothTerminalReceipts)
{
    storeTemplate(QStringLiteral("pos-condition"), 3, QStringLiteral("Keep this<br>receipt"));
    // The second command depends on the printed mark. This bill has none, so the condition text
    // moves up to become the second line.
    storeTemplate(QStringLiteral("pos-invoice-ticket"), 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{billNumber}}"},
        {"type": "text", "content": "printed before", "condition": "printed == true"},
        {"type": "text", "content": "{{condition}}"},
        {"type": "text", "content": "{{eftPosContent}}"},
        {"type": "cutPaper"}]})"));
    // The ids T1 and T2 have to match the buzTrxID of the two payments below.
    storeTerminalReceipt(QStringLiteral("tx-1"), QStringLiteral("T1"), QStringLiteral("CARD 1 APPROVED"));
    storeTerminalReceipt(QStringLiteral("tx-2"), QStringLiteral("T2"), QStringLiteral("CARD 2 APPROVED"));
    BillCase bill{"command"};
    bill.payments = {{"EFT", "Card", 10.0, 0, "T1"}, {"EFT", "Card", 18.0, 0, "T2"}};
    InvoiceProcessor processor = storedProcessor(bill, QStringLiteral("command"));
    const PrintCommands commands = awaitTask(processor.buildTemplateTicketContent());
    // The ticket may come in several chunks; they are joined so that the decoder sees one unbroken
    // stream.
    const QStringList lines = decodedLines(commands.chunks.join());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "INV-COMMAND");
    // Command mode drops the break tag without putting a space or a line break in its place,
    // unlike the plain receipt, which prints the tag.
    EXPECT_EQ(lines[1], "Keep thisreceipt");
    // The build leaves its model in mainData. Both receipts are there in payment order, parted by
    // a line break.
    EXPECT_EQ(processor.mainData->eftPosContent, "CARD 1 APPROVED\nCARD 2 APPROVED");
    EXPECT_EQ(processor.mainData->eftRePrintText, "");
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();
}

TEST_F(InvoiceProcessTest, WithoutATemplateCommandModePrintsThePlainTicketWithTheFirstTerminalReceipt)
{
    // Two receipts are stored again, but the plain ticket used in place of the template carries
    // only that of the first payment.
    storeTerminalReceipt(QStringLiteral("tx-1"), QStringLiteral("T1"), QStringLiteral("CARD 1 APPROVED"));
    storeTerminalReceipt(QStringLiteral("tx-2"), QStringLiteral("T2"), QStringLiteral("CARD 2 APPROVED"));
    BillCase bill{"fallback"};
    bill.payments = {{"EFT", "Card", 10.0, 0, "T1"}, {"EFT", "Card", 18.0, 0, "T2"}};
    InvoiceProcessor processor = storedProcessor(bill, QStringLiteral("fallback"));
    const PrintCommands commands = awaitTask(processor.buildTemplateTicketContent());
    // The plain ticket arrives as a single chunk, and first() below relies on there being one.
    ASSERT_EQ(commands.chunks.size(), 1);
    const QStringList lines = decodedLines(commands.chunks.first());
    EXPECT_TRUE(lines.contains(QStringLiteral("CARD 1 APPROVED")));
    EXPECT_FALSE(lines.contains(QStringLiteral("CARD 2 APPROVED")));
}

TEST_F(InvoiceProcessTest, TheCustomerCopyFollowsTheDepartmentBeforeTheAccount)
{
    // A department value of 0 leaves the choice to the account, where 1 suppresses the copy and 0
    // prints it. Any other department value here decides by itself: 1 suppresses, and 2 prints
    // even over the account's 1.
    const struct {
        const char *name;
        qint64 departmentFlag;
        qint64 accountFlag;
        bool printed;
    } cases[] = {
        {"department 0 defers to the account's 1", 0, 1, false},
        {"department 2 over the account's 1", 2, 1, true},
        {"department 1", 1, 0, false},
        {"both 0", 0, 0, true},
    };
    // Stored once for the whole table, so only the two flags change between cases.
    storeTerminalReceipt(QStringLiteral("tx-1"), QStringLiteral("T1"), QStringLiteral("CARD APPROVED"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeptBrief dept;
        dept.deptCode = QStringLiteral("D1");
        dept.replyTo = QStringLiteral("city@example.com");
        dept.eftposNotPrintCustomerCopy = c.departmentFlag;
        // The shop's D1 row already exists from the seed; storing it again has to report one row
        // and make the case's flag count.
        ASSERT_EQ(awaitTask(dbDataProvider().add<DeptBrief>(dept)), 1);
        m_config->accSettings->eFTPOSNotPrintCustomerCopy = c.accountFlag;
        // No bill has this id. The receipt is found by transaction id and machine alone, so the
        // processor needs none.
        InvoiceProcessor processor(std::nullopt, QStringLiteral("none"), false);
        const QByteArray lines =
            awaitTask(processor._buildEftPosReceiptContent(EscPosGenerator(6), QStringLiteral("T1"), QStringLiteral("POS-1")));
        EXPECT_EQ(decodedLines(lines).contains(QStringLiteral("CARD APPROVED")), c.printed);
    }
}

TEST_F(InvoiceProcessTest, WithoutABillEveryOutputIsEmpty)
{
    // A bill that cannot be found is an ordinary outcome here: the builders answer with empty
    // results and do not throw.
    InvoiceProcessor byClient(std::nullopt, QStringLiteral("missing"), false);
    EXPECT_TRUE(awaitTask(byClient.buildTicketContent()).isEmpty());
    EXPECT_TRUE(awaitTask(byClient.buildTemplateTicketContent()).chunks.isEmpty());
    EXPECT_TRUE(awaitTask(byClient.buildGiftTicketContent()).isEmpty());
    const ApiResponse<QString> document = awaitTask(byClient.buildTemplateContent());
    EXPECT_EQ(document.code, "1001");
    EXPECT_EQ(document.message, "Data not exists.");
    // Checked before the share step to show that the four builds above stayed silent. Only
    // buildShareContent tells the user, and it does so once.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(awaitTask(byClient.buildShareContent()).has_value());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Data not exists.")});
}

TEST_F(InvoiceProcessTest, ABillWithoutItsDocumentTypeFailsTheBuild)
{
    ArNeedBillDTO bill = billOf({"bare"}, QStringLiteral("bare"));
    // Unlike a missing bill, a stored bill without this code is an error, and the exception has to
    // reach the caller through the awaited task.
    bill.billCode.reset();
    storeBill(bill);
    InvoiceProcessor processor(std::nullopt, QStringLiteral("bare"), false);
    EXPECT_THROW(awaitTask(processor.buildTicketContent()), PosError);
}

TEST_F(InvoiceProcessTest, TheA4DocumentAndTheMailRenderThroughLiquid)
{
    // The customer's name passes through the escape filter in the template itself; the loop prints
    // the descriptions the model has already put together.
    storeTemplate(QStringLiteral("app-receipt"), 1,
                  QStringLiteral("<html><body><h1>{{ mainData.pageTitle }}</h1><p>{{ mainData.cusName | escape }}</p>"
                                 "{% for item in mainData.items %}<div>{{ item.materialDescription }}</div>{% endfor %}"
                                 "</body></html>"));
    InvoiceProcessor processor = storedProcessor({"mail"}, QStringLiteral("mail"));
    const ApiResponse<QString> document = awaitTask(processor.buildTemplateContent());
    ASSERT_TRUE(document.isSuccess()) << document.message.toStdString();
    EXPECT_EQ(*document.data, "<html><body><h1>TAX INVOICE</h1><p>Ann &lt;Lee&gt;</p><div>Mug</div><div>牛肉</div>"
                              "<div>Radio(R1)(Red)</div></body></html>");

    // The same processor is used again after the document, and the mail's HTML content must equal
    // that document exactly.
    const std::optional<EmailModel> mail = awaitTask(processor.buildShareContent());
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->subject, "Your Invoice INV-MAIL");
    EXPECT_EQ(mail->fileName, "Invoice-INV-MAIL.pdf");
    // The sender's name stays raw because it is no HTML; the same name is escaped at the end of
    // the HTML body below.
    EXPECT_EQ(mail->senderName, "Harbour Deli & Co");
    EXPECT_EQ(mail->replyTo, "city@example.com");
    EXPECT_EQ(mail->htmlContent, *document.data);
    EXPECT_EQ(mail->htmlBody, "<b>Hi there,</b><p> Here is your tax invoice INV-MAIL amounting to $27.98. </p><p> Do "
                              "not hesitate to contact us if you have any questions.<p><br/>Harbour Deli &amp; Co");
    // A PDF file begins with these four characters, so this tells a rendered document from an
    // empty or failed one without comparing its bytes.
    EXPECT_TRUE(mail->pdfBytes.startsWith("%PDF"));
}

TEST_F(InvoiceProcessTest, AGraphicTicketIsAsWideAsThePaper)
{
    // Drawn far wider than 80 mm paper.
    QString lines;
    // Gives the ticket real text to draw. The box below has a fixed height and hides what
    // overflows, so the number of lines does not change the picture's size.
    for (int i = 1; i <= 12; ++i)
        lines += QStringLiteral("<div>{{ mainData.billNumber }} line %1 tea 12.50</div>").arg(i);
    storeTemplate(QStringLiteral("invoice-ticket"), 1,
                  QStringLiteral("<html><body style=\"margin:0\"><div style=\"width:1280px;height:300px;"
                                 "font:12px sans-serif;overflow:hidden\">%1</div></body></html>")
                      .arg(lines));
    InvoiceProcessor processor = storedProcessor({"graphic"}, QStringLiteral("graphic"));
    const QByteArray bytes = awaitTask(processor.buildTicketContentImg());
    const SimJob job = EscPosDecoder::decode(bytes);
    const QList<const SimEvent *> images = job.ofKind(SimEvent::image);
    ASSERT_EQ(images.size(), 1);
    // The width must be exact. The height has a tolerance because 600 x 576 / 2560 = 135 is not a
    // multiple of 24 and becomes 144.
    EXPECT_EQ(images.first()->picture.width(), 576);
    // 2560 x 600 scaled to 576 keeps its shape; bands round up to 24 dots.
    EXPECT_NEAR(images.first()->picture.height(), 135, 24);
    const QList<const SimEvent *> cuts = job.ofKind(SimEvent::cut);
    ASSERT_EQ(cuts.size(), 1);
    // The graphic ticket ends in a full cut, whereas the plain and gift tickets end in a partial
    // one.
    EXPECT_TRUE(cuts.first()->full);
    EXPECT_FALSE(decodedLines(bytes).contains(QStringLiteral("DUPLICATE")));
}

TEST_F(InvoiceProcessTest, AStoredBillPrintedInCommandModeReachesThePrinterSimulator)
{
    // The loop takes its rows from the model's items, and each row reads its fields through the
    // item prefix.
    storeTemplate(QStringLiteral("pos-invoice-ticket"), 4, QStringLiteral(R"({"commands": [
        {"type": "text", "content": "{{pageTitle}}", "align": "center", "bold": true},
        {"type": "text", "content": "{{billNumber}}"},
        {"type": "loop", "dataPath": "items", "template": [
            {"type": "text", "content": "{{item.materialDescription}} {{item.quantity}} {{item.fAmount}}"}]},
        {"type": "text", "content": "TOTAL {{totalFAmount}}"},
        {"type": "cutPaper"}]})"));
    InvoiceProcessor processor = storedProcessor({"wire"}, QStringLiteral("wire"));
    // The transport's time-outs and chunk pauses run on the real clock here.
    Clock::setInstance(nullptr);
    // Declared ahead of the simulator and so removed after it, which keeps the folder in place for
    // as long as the simulator object lives.
    QTemporaryDir jobs;
    PrinterSimProcess sim(jobs.path());
    ASSERT_TRUE(sim.start());
    // The service holds a plain pointer to this object. Declared first, it is destroyed after the
    // service.
    PrinterAccess access;
    PrintXService service;
    service.setPrinterAccess(&access);
    // The port is asked for after the start has succeeded, and the printer below points to this
    // same machine.
    service.setTransportSettings({sim.port(), {}});
    TicketPrinter printer;
    printer.address = QStringLiteral("127.0.0.1");
    printer.typePrinter = ExtraPrinterType::network;
    printer.mode = PrinterModeTypes::ESC;
    // The callback refers to the local processor; this is sound because awaitTask returns only
    // once the printing has ended.
    const PrintResult result = awaitTask(
        service.printTicketCommand(printer, [&processor] { return processor.buildTemplateTicketContent(); }));
    // Puts the fixture's clock back as soon as the transport is done, so the checks and the
    // tear-down run on it again.
    Clock::setInstance(&m_clock.clock());
    ASSERT_TRUE(result.success) << result.message.toStdString();
    const Json job = sim.awaitJob(1);
    // A null job means that the simulator recorded none, and there would be no lines to read.
    ASSERT_FALSE(job.is_null());
    QStringList printed = PrinterSimProcess::linesOf(job);
    while (!printed.isEmpty() && printed.last().isEmpty())
        printed.removeLast();
    // The radio prints its fAmount of 8.00, before the deduction, and the weighed line its three
    // decimals.
    EXPECT_EQ(printed.join(QLatin1Char('|')).toStdString(),
              "TAX INVOICE|INV-WIRE|Mug 2 $12.00|牛肉 0.500 $10.00|Radio(R1)(Red) 1 $8.00|TOTAL $27.98");
    // The transcript is a second view of the same job, used to check that there is one cut, that
    // it is partial and that nothing follows it.
    const QString transcript = sim.transcript(1).trimmed();
    EXPECT_EQ(transcript.count(QStringLiteral("[CUT")), 1);
    EXPECT_TRUE(transcript.endsWith(QStringLiteral("[CUT partial]"))) << transcript.toStdString();
}

} // namespace invoice_process_test
} // namespace
