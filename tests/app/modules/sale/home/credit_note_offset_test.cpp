/*
 * Sets a credit note off against a customer's open invoices and checks the split, the booked
 * payments and the stored balances. The fixture stores a note of -100 and three invoices. Tests
 * load the list with fetchDebitsData, tick rows with onItemToggle, which shares out the credit,
 * and book with offset or autoWriteOff. Loading comes before ticking, because a tick is a row
 * position in the loaded list. Results are read from the offset object's state and, through the
 * sqlite command line, from the database file.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sqlite_cli.h"

#include "common/id_generator.h"
#include "dataservices/ar_need_bill_service.h"
#include "modules/sale/home/more/credit_note_offset.h"

#include <gtest/gtest.h>

namespace {
namespace credit_note_offset_test {

// A stored receivable of customer C1 in department D1.
ArNeedBillDTO bill(const char *code, qint64 needType, double amount, double paid, const char *made)
{
    // The balance is derived, so a test states only the amount and what was paid: bill("CN1", 3,
    // -100, 0) owes -100 with billCode 0220, while bill("SOLD2", 1, 20, 20) owes 0 with billCode
    // 0210.
    ArNeedBillDTO b;
    b.clientNeedBillID = QStringLiteral("cid-") + QString::fromLatin1(code);
    b.needBillID = 0;
    b.needBillCode = QString::fromLatin1(code);
    b.billCode = needType == 1 ? QStringLiteral("0210") : QStringLiteral("0220");
    b.deptCode = QStringLiteral("D1");
    b.cusCode = QStringLiteral("C1");
    b.cusName = QStringLiteral("Cafe One");
    b.needType = needType;
    b.billAmount = JsonNumber(amount);
    b.ePayAmount = JsonNumber(paid);
    b.balance = JsonNumber(amount - paid);
    b.makeTime = QString::fromLatin1(made);
    b.coreMainCode = QStringLiteral("S-") + QString::fromLatin1(code);
    b.coreBillCode = QStringLiteral("1220");
    return b;
}

// A credit note of -100 and invoices owing 30 and 80 (the 30 made later, so
// listed first), stored on the real file; the offset method is set up.
class CreditNoteOffsetTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        IdGenerator::setInstance(&ids);
        configXService().machineID = QStringLiteral("M1");
        // The row of kind 8 is the one bookings use: its code CREDIT is expected in the payment
        // items, and one test deletes it to leave only CASH.
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 1}},
            {{"ssCode", "CREDIT"}, {"ssName", "Credit note offset"}, {"kind", 8}, {"showOnSelectPanel", false}},
        }));
        note = bill("CN1", 3, -100, 0, "2024-03-05 10:00:00");
        // OTHER is moved to customer C2 before it is stored, so it is open and unpaid but must
        // stay out of C1's list.
        for (const ArNeedBillDTO &b : {note, bill("INV30", 1, 30, 0, "2024-03-04 10:00:00"),
                                       bill("INV80", 1, 80, 0, "2024-03-03 10:00:00"),
                                       bill("OTHER", 1, 50, 0, "2024-03-02 10:00:00")}) {
            ArNeedBillDTO stored = b;
            if (b.needBillCode == QStringLiteral("OTHER"))
                stored.cusCode = QStringLiteral("C2");
            ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(stored))), 1);
        }
        sale.cusCode = QStringLiteral("C1");
    }
    void TearDown() override
    {
        // The generator is a member of this fixture and was handed over by address, so the global
        // pointer is cleared before the fixture goes away.
        IdGenerator::setInstance(nullptr);
        SalesHomeFixture::TearDown();
    }

    QStringList rowCodes() const
    {
        QStringList codes;
        for (const ArCloseItemDTO &row : offset.debitItems.value())
            codes.append(row.needBillCode.value_or(QString()));
        return codes;
    }
    // The row must exist. An amount that is not set reads as 0, so it cannot be told apart from a
    // row that takes nothing.
    double payAmount(int row) const { return JsonNumbers::orZero(offset.debitItems.value().at(row).payAmount); }
    double closeBalance(int row) const
    {
        return JsonNumbers::orZero(offset.debitItems.value().at(row).closeBalance);
    }
    ArNeedBillDTO stored(const QString &code)
    {
        // Reads the database file itself, so a balance changed only in memory would not pass. The
        // code must belong to a stored bill, as the first row is taken.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT jsonContent FROM ar_needbill WHERE needBillCode = '%1'").arg(code));
        return ArNeedBillDTO::fromJson(PosJson::parse(PosJson::toQString(rows.at(0).at("jsonContent"))));
    }
    Json payments()
    {
        // Sorting by request id puts an invoice's row right before its credit row, because a text
        // sorts before a longer one that starts with it. The booking test compares by position and
        // relies on this.
        return sqliteCli(dbFile(), QStringLiteral("SELECT requestID, needBillCode, buzType, syncStatus, jsonContent "
                                                  "FROM xs_payment_activity ORDER BY requestID"));
    }
    void tickBoth()
    {
        // INV30 is ticked first, so it takes 30 of the 100 and INV80 gets the other 70. A failing
        // ASSERT leaves this helper only, not the calling test.
        awaitTask(offset.fetchDebitsData(note, sale));
        ASSERT_EQ(rowCodes(), QStringList({"INV30", "INV80"}));
        offset.onItemToggle(0, note);
        offset.onItemToggle(1, note);
    }

    SeededIdGenerator ids{7};
    CreditNoteOffset offset;
    CreditNoteOffset::Sale sale;
    // Also an output: a completed offset writes the new paid amount back into it.
    ArNeedBillDTO note;
};

TEST_F(CreditNoteOffsetTest, TicksTakeTheFreeCreditInTickingOrder)
{
    awaitTask(offset.fetchDebitsData(note, sale));
    // The customer's own invoices only, none ticked, the note not among them.
    EXPECT_EQ(rowCodes(), QStringList({"INV30", "INV80"}));
    EXPECT_TRUE(offset.selectedDebitIndexes.value().isEmpty());
    EXPECT_EQ(offset.debitItemCount.value(), 2);
    // The value is the credit already taken, as a negative number, and not what is still free: 0
    // before the first tick, -100 once the note is used up.
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), 0);

    struct Step {
        const char *name;
        int row;
        QList<int> ticked;
        double take0, take1, open1, credited;
    };
    // The steps build on each other and must run in this order. Of the 100, the first tick takes
    // 30, so the 80 gets the remaining 70 and stays open by 10. Unticking the 30 frees its share
    // without passing it on: the 80 keeps its 70, and the total goes from -100 to -70.
    const Step steps[] = {
        {"the 30 takes its whole debt", 0, {0}, 30, 0, 80, -30},
        {"the 80 takes what is free", 1, {0, 1}, 30, 70, 10, -100},
        {"unticking the 30 gives it back", 0, {1}, 0, 70, 10, -70},
        {"ticking it again takes what is free then", 0, {1, 0}, 30, 70, 10, -100},
        {"unticking the 80 gives its 70 back", 1, {0}, 30, 0, 80, -30},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        offset.onItemToggle(s.row, note);
        EXPECT_EQ(offset.selectedDebitIndexes.value(), s.ticked);
        EXPECT_DOUBLE_EQ(payAmount(0), s.take0);
        EXPECT_DOUBLE_EQ(payAmount(1), s.take1);
        EXPECT_DOUBLE_EQ(closeBalance(1), s.open1);
        EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), s.credited);
    }

    // A row with nothing owed is ticked and takes nothing; the walk skips it.
    QList<ArCloseItemDTO> rows = offset.debitItems.value();
    ArCloseItemDTO settled;
    settled.needBillCode = QStringLiteral("ZERO");
    settled.needBalance = JsonNumber(0.0);
    rows.append(settled);
    offset.debitItems = rows;
    offset.onItemToggle(2, note);
    EXPECT_EQ(offset.selectedDebitIndexes.value(), QList<int>({0, 2}));
    EXPECT_DOUBLE_EQ(payAmount(2), 0);
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), -30);
    ASSERT_TRUE(awaitTask(offset.autoWriteOff(note, offset.debitItems.value(), offset.selectedDebitIndexes.value()))
                    .isSuccess());
    // INV30 makes one pair, its own row and the note's, hence two rows; the ticked row that owes
    // nothing adds no pair.
    const Json booked = payments();
    ASSERT_EQ(booked.size(), 2u);
    for (const Json &row : booked)
        EXPECT_NE(PosJson::toQString(row.at("needBillCode")), QStringLiteral("ZERO"));
}

TEST_F(CreditNoteOffsetTest, OkBooksThePairsAndThePaidInvoiceDropsOut)
{
    tickBoth();
    const QString failure = awaitTask(offset.offset(note, sale));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const Json booked = payments();
    ASSERT_EQ(booked.size(), 4u);
    struct Expected {
        const char *code;
        qint64 buzType, syncStatus;
        double amount;
        const char *referRefund;
    };
    // Ordered by request id: "<uuid>-0", "<uuid>-0-credit", "<uuid>-1", ...
    const Expected expected[] = {
        {"INV30", 6, 1, 30, "CN1"},
        {"CN1", 4, 0, -30, nullptr},
        {"INV80", 6, 1, 70, "CN1"},
        {"CN1", 4, 0, -70, nullptr},
    };
    // The id may contain hyphens itself, so only the last part is dropped: "ab-cd-0" gives
    // "ab-cd".
    const QString walk = PosJson::toQString(booked.at(0).at("requestID")).section(QLatin1Char('-'), 0, -2);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Json &row = booked.at(i);
        EXPECT_EQ(PosJson::toQString(row.at("needBillCode")), QString::fromLatin1(expected[i].code));
        EXPECT_EQ(row.at("buzType").get<qint64>(), expected[i].buzType);
        EXPECT_EQ(row.at("syncStatus").get<qint64>(), expected[i].syncStatus);
        const Json content = PosJson::parse(PosJson::toQString(row.at("jsonContent")));
        const Json item = content.at("paymentReq").at("paymentItems").at(0);
        EXPECT_DOUBLE_EQ(item.at("payAmount").get<double>(), expected[i].amount);
        EXPECT_EQ(item.at("paymentFlag").get<qint64>(), 8);
        EXPECT_EQ(PosJson::toQString(item.at("ssCode")), QStringLiteral("CREDIT"));
        if (expected[i].referRefund) {
            EXPECT_EQ(PosJson::toQString(item.at("referRefundNeedBillCode")), QString::fromLatin1(expected[i].referRefund));
        } else {
            EXPECT_TRUE(!item.contains("referRefundNeedBillCode") || item.at("referRefundNeedBillCode").is_null());
        }
        // Even positions are the invoices and odd ones the note, two to a pair: i = 3 is pair 1
        // and ends in "-1-credit".
        const QString side = i % 2 == 0 ? QString() : QStringLiteral("-credit");
        EXPECT_EQ(PosJson::toQString(row.at("requestID")), walk + QLatin1Char('-') + QString::number(i / 2) + side);
    }
    // 30 - 30 leaves 0 and 80 - 70 leaves 10; the note's paid amount is -30 - 70 = -100.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("INV30").balance), 0);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("INV80").balance), 10);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("CN1").ePayAmount), -100);

    // The lists were read again: the paid invoice is gone, and the credited
    // total is the note's paid amount.
    EXPECT_EQ(rowCodes(), QStringList({"INV80"}));
    EXPECT_TRUE(offset.selectedDebitIndexes.value().isEmpty());
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), JsonNumbers::orZero(stored("CN1").ePayAmount));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.ePayAmount), -100);
    // No credit is free: ticking the 10 takes nothing, and nothing more books.
    offset.onItemToggle(0, note);
    EXPECT_DOUBLE_EQ(payAmount(0), 0);
    ASSERT_TRUE(awaitTask(offset.offset(note, sale)).isEmpty());
    EXPECT_EQ(payments().size(), 4u);
}

TEST_F(CreditNoteOffsetTest, AWalkRefusedHalfWayBooksNothingAndBooksOnceWhenAllowed)
{
    tickBoth();
    // The second invoice's booking is refused by the database itself.
    awaitTask(dbDataProvider().executeSql(QStringLiteral(
        "CREATE TRIGGER refuse_second BEFORE INSERT ON xs_payment_activity "
        "WHEN NEW.requestID LIKE '%-1' BEGIN SELECT RAISE(ABORT, 'second booking refused'); END")));
    // The trigger's pattern matches only an id ending in "-1", which is INV80's own row, and not
    // "-0" or "-0-credit". INV30's pair is not refused, so the empty table below shows that no
    // part of a failed walk stays behind.
    const QString failure = awaitTask(offset.offset(note, sale));
    EXPECT_TRUE(failure.contains(QStringLiteral("second booking refused"))) << failure.toStdString();
    EXPECT_EQ(payments().size(), 0u);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("INV30").balance), 30);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("CN1").ePayAmount), 0);
    // The rows stay ticked for another try.
    EXPECT_EQ(offset.selectedDebitIndexes.value(), QList<int>({0, 1}));
    // Copied before the second try, because walkId is empty again after a completed run.
    const std::optional<QString> walk = offset.walkId();
    ASSERT_TRUE(walk);

    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TRIGGER refuse_second")));
    ASSERT_TRUE(awaitTask(offset.offset(note, sale)).isEmpty());
    const Json booked = payments();
    ASSERT_EQ(booked.size(), 4u);
    // The same walk: its id was kept until it completed.
    EXPECT_TRUE(PosJson::toQString(booked.at(0).at("requestID")).startsWith(*walk));
    EXPECT_FALSE(offset.walkId());
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("CN1").ePayAmount), -100);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(stored("INV80").balance), 10);
}

TEST_F(CreditNoteOffsetTest, WithoutAnOffsetMethodNothingIsBooked)
{
    // CASH stays in the table, so the test also shows that no other method is taken instead.
    awaitTask(dbDataProvider().executeSql(
        QStringLiteral("DELETE FROM %1 WHERE kind = ?").arg(SettlementBrief::tableName()), {Json(8)}));
    tickBoth();
    const QString failure = awaitTask(offset.offset(note, sale));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(payments().size(), 0u);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(note.ePayAmount), 0);
}

TEST_F(CreditNoteOffsetTest, ARefundOfASoldOrderOpensWithItsUnpaidInvoicesTicked)
{
    // The sold order S-80 has the open invoice SOLD1 and a paid one.
    for (ArNeedBillDTO b : {bill("SOLD1", 1, 80, 0, "2024-03-01 10:00:00"),
                            bill("SOLD2", 1, 20, 20, "2024-03-01 11:00:00")}) {
        // These two codes tie a bill to the sold order. SOLD2 carries them as well, but it owes 20
        // - 20 = 0 and so is not listed.
        b.referMainCode = QStringLiteral("S-80");
        b.referBillCode = QStringLiteral("1220");
        ASSERT_EQ(awaitTask(dbDataProvider().add<ArNeedBillLocal>(ArNeedBillLocal::fromDTO(b))), 1);
    }
    sale.referMainCode = QStringLiteral("S-80");
    sale.referBillCode = QStringLiteral("1220");
    awaitTask(offset.fetchDebitsData(note, sale));
    // The sale's unpaid invoice first and ticked (it takes 80), then the
    // customer's other open invoice.
    EXPECT_EQ(rowCodes(), QStringList({"SOLD1", "INV30", "INV80"}));
    // Only the sale's own invoice is ticked. It takes its whole 80, and the 20 still free are not
    // spread over INV30 or INV80.
    EXPECT_EQ(offset.selectedDebitIndexes.value(), QList<int>({0}));
    EXPECT_DOUBLE_EQ(payAmount(0), 80);
    EXPECT_DOUBLE_EQ(offset.creditAmountLeft.value(), -80);

    // Without a referred sale nothing is ticked.
    awaitTask(offset.fetchDebitsData(note, CreditNoteOffset::Sale{QStringLiteral("C1"), {}, {}}));
    // The second fetch also drops the tick that the first one set.
    EXPECT_TRUE(offset.selectedDebitIndexes.value().isEmpty());
}

} // namespace credit_note_offset_test
} // namespace
