/*
 * Calls the cash declaration controller directly and checks what it stores, shows and answers,
 * then pushes declarations and floats to the cloud simulator to see which rows go up and when.
 * Rows are seeded through CashDeclarationRow or saved by a controller, and read back from the
 * database by their request ID. The status column carries the flow: an opening is stored with 1, a
 * counted closing with 3, and finishing turns that 3 into 1, which lets it be pushed. A question
 * or message has to be scripted before the call that raises it.
 */
#include "app/modules/sale/cashdeclaration/cash_declaration_rows.h"
#include "app/modules/sale/holdorder/hold_print_fixture.h"
#include "support/sales/sales_database.h"

#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"

#include "data/business/cash_float_req.h"
#include "dataservices/cash_declaration_data_service.h"
#include "modules/sale/cashdeclaration/cash_declaration_controller.h"
#include "modules/sale/cashdeclaration/cash_declaration_process.h"
#include "modules/sale/cashfloat/cashfloat_controller.h"
#include "support/sqlite_cli.h"

#include <gtest/gtest.h>

namespace {
namespace cash_declaration_controller_test {

// The controller without its views, on till M1, printing on the printer
// simulator; its questions and messages are scripted.
class CashDeclarationControllerTest : public HoldPrintFixture {
protected:
    void SetUp() override
    {
        HoldPrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Till and user are set before the controller is made; the saved rows are later expected
        // to carry U1 as both user and last editor.
        configXService().machineID = QStringLiteral("M1");
        options().authSettings.userCode = QStringLiteral("U1");
        controller = std::make_shared<CashDeclarationController>(dialogs);
        // No view or binding makes this controller, so the test runs onInit itself.
        controller->onInit();
    }

    // Seeds a row with an empty start time and 0 as its seventh value. A test that needs either of
    // them builds a CashDeclarationRow itself, as the one on the difference does.
    static void storeDeclaration(const char *id, bool isOpening, double total, const char *end, qint64 syncStatus,
                                 double closingCashIn = 0)
    {
        CashDeclarationRow{id, isOpening, total, "", end, syncStatus, 0, closingCashIn}.store();
    }
    std::optional<CashDeclarationReq> stored(const QString &id)
    {
        // Reads through a service of its own, so the result comes from the database and not from
        // the controller's state. A failed query is taken as an empty list and so looks the same
        // as a missing row. value_or returns a list by value, which the loop keeps alive after the
        // response itself has gone.
        CashDeclarationDataService service;
        for (const CashDeclarationReq &row : awaitTask(service.queryListAsync()).data.value_or(QList<CashDeclarationReq>()))
            if (row.requestID == id)
                return row;
        return std::nullopt;
    }
    // Saves an opening; what the dialog was closed with, nothing while it stays.
    std::optional<std::any> saveOpening()
    {
        // The outer optional tells whether the dialog was closed at all, the any inside it what it
        // was closed with. A save that is refused never calls the callback and leaves the optional
        // empty.
        std::optional<std::any> closedWith;
        CashDeclarationReq declaration;
        // The record gets only its kind and reason here; the counts, the total, the period and the
        // user are filled in by the controller during the save.
        declaration.isOpening = true;
        declaration.reason = controller->reasonText.value();
        print(controller->saveOpeningCashDeclaration(declaration,
                                                     [&closedWith](std::any answer) { closedWith = answer; }));
        return closedWith;
    }
    static bool isInt(const std::optional<std::any> &answer, int value)
    {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // answer of the wrong type is simply no match.
        const int *shown = answer ? std::any_cast<int>(&*answer) : nullptr;
        return shown && *shown == value;
    }
    static bool isFalse(const std::optional<std::any> &answer)
    {
        // Only a bool holding false matches. A missing answer or an int 0 does not, which keeps
        // "closed with false" apart from "not closed" and from "closed with 1".
        const bool *shown = answer ? std::any_cast<bool>(&*answer) : nullptr;
        return shown && !*shown;
    }

    std::shared_ptr<CashDeclarationController> controller;
};

// The opening starts the cash period where the last closing ended it.
TEST_F(CashDeclarationControllerTest, AnOpeningAfterAClosedDayStartsAtTheClosingAndCarriesTheCashLeft)
{
    // A closing with 180.00 counted but 150.00 left as cash-in: the two differ so that the test
    // can tell which of them is carried on.
    storeDeclaration("close-0", false, 180.0, "2024-03-04T18:00:00.000", 2, 150.0);
    awaitTask(controller->loadLastClosingRelateInfo());
    EXPECT_EQ(controller->state.closingCashIn.value().toFixedString(2), QStringLiteral("150.00"));
    // Index 10 is the hundred-dollar piece, so one piece makes the 100.00 expected below. Going
    // down, 9 is the fifty, 8 the twenty and 7 the ten.
    controller->updateDenomination(10, QStringLiteral("1"));
    controller->reasonText = QStringLiteral("float from the safe");
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    const std::optional<std::any> answer = saveOpening();
    // Declined ticket: still cleared and closed with 1.
    EXPECT_TRUE(isInt(answer, 1));
    EXPECT_TRUE(dialogs->scriptDone());
    // The save clears the count and the reason but leaves requestID, by which the stored row is
    // found here.
    const std::optional<CashDeclarationReq> row = stored(controller->requestID);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isOpening);
    // An opening has no expected cash of its own. The 150.00 left over goes into closingCashIn,
    // and the last closing's end time becomes the start.
    EXPECT_EQ(row->opening, JsonNumber(0.0));
    EXPECT_EQ(row->startDateTime.value_or(QStringLiteral("<none>")), QStringLiteral("2024-03-04T18:00:00.000"));
    EXPECT_EQ(row->closingCashIn, JsonNumber(150.0));
    EXPECT_EQ(row->totalAmount, JsonNumber(100.0));
    EXPECT_EQ(row->hundredDollar, 1);
    EXPECT_EQ(row->reason, QStringLiteral("float from the safe"));
    EXPECT_EQ(row->syncStatus, 1);
    EXPECT_EQ(row->userCode, QStringLiteral("U1"));
    EXPECT_EQ(row->lastEditor, QStringLiteral("U1"));
    EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QStringLiteral("0.00"));
    EXPECT_EQ(controller->currentCashAmount.value(), QStringLiteral("0.00"));
    EXPECT_EQ(controller->denominationTexts[10].value(), QString());
    EXPECT_EQ(controller->reasonText.value(), QString());
    // The ticket was declined, so the simulator has written no first job.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json"))));
}

// The row is stored before the ticket is tried, so a missing printer changes only the answer:
// false for an opening instead of 1, and nullopt for a closing. In neither case is the row taken
// back.
TEST_F(CashDeclarationControllerTest, ATicketAskedForWithoutAPrinterKeepsTheStoredDeclaration)
{
    configXService().defaultPrinter.reset();
    controller->updateDenomination(9, QStringLiteral("2"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    EXPECT_TRUE(isFalse(saveOpening()));
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_TRUE(stored(controller->requestID));
    // The count stays for a dialog that is gone anyway.
    EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QStringLiteral("100.00"));

    // Finishing a closing: finished, but neither true nor false.
    storeDeclaration("close-1", false, 90.0, "2024-03-05T10:00:00.000", 3);
    auto closing = std::make_shared<CashDeclarationController>(dialogs);
    // Finishing goes by the request ID alone, so this controller needs no count and no loaded
    // summary.
    closing->requestID = QStringLiteral("close-1");
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("should_config_printer"));
    EXPECT_EQ(awaitTask(closing->saveCashDeclarationPartFiled()), std::nullopt);
    // The status went from 3 to 1 although the call gave no answer, so nullopt must not be read as
    // "not finished".
    EXPECT_EQ(stored(QStringLiteral("close-1"))->syncStatus, 1);
}

TEST_F(CashDeclarationControllerTest, ABrokenTicketTemplateIsAToastAndTheOpeningStillCloses)
{
    // The template carries the identity and type that the ticket process names as its own, so that
    // it is the one picked for the ticket; its text holds no layout to print.
    storeRows<TextTemplateBrief>(Json::array({{{"templateCode", "T-CASH"},
                                               {"identityCode", CashDeclarationProcess::templateCode},
                                               {"templateText", "[]"},
                                               {"templateType", CashDeclarationProcess::templateType}}}));
    controller->updateDenomination(9, QStringLiteral("1"));
    dialogs->expect(QStringLiteral("confirm"), true, QStringLiteral("need_declaration_print_tips"));
    // The failed ticket does not reach the answer: the dialog closes with 1 as after a good print,
    // and the toast naming the template is the only sign.
    EXPECT_TRUE(isInt(saveOpening(), 1));
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_EQ(dialogs->toasts().size(), 1);
    EXPECT_TRUE(dialogs->toasts().first().contains(QString::fromLatin1(CashDeclarationProcess::templateCode)))
        << dialogs->toasts().first().toStdString();
    ASSERT_TRUE(stored(controller->requestID));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("jobs/job-1.json"))));
}

TEST_F(CashDeclarationControllerTest, ARepeatedRequestIdIsRefusedAndTheFirstRowStays)
{
    controller->requestID = QStringLiteral("open-1");
    // Takes the ID that the controller is about to save under, so that the insert meets an
    // existing row.
    storeDeclaration("open-1", true, 40.0, "2024-03-05T08:00:00.000", 1);
    controller->updateDenomination(8, QStringLiteral("1"));
    // No text is given to the script, so the wording of the refusal is left open.
    dialogs->expect(QStringLiteral("message"));
    // The callback is not called after a refused insert, which leaves the dialog open. The 20.00
    // just counted must not replace the stored 40.00.
    EXPECT_EQ(saveOpening(), std::nullopt);
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(stored(QStringLiteral("open-1"))->totalAmount, JsonNumber(40.0));
    // The count is kept for another try.
    EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QStringLiteral("20.00"));
}

TEST_F(CashDeclarationControllerTest, TheDifferenceIsCountedLessExpected)
{
    struct Case {
        double counted;
        const char *difference;
    };
    // Below, equal and above the expected 340.50: 335.50 - 340.50 = -5.00, and 341.15 - 340.50 =
    // 0.65. A shortfall is negative.
    for (const Case &c : {Case{335.5, "-5.00"}, Case{340.5, "0.00"}, Case{341.15, "0.65"}}) {
        SCOPED_TRACE(c.counted);
        // Both IDs are used again in each round, and a repeated ID would be refused.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM gy_cashdeclaration")));
        storeDeclaration("open-1", true, 340.5, "2024-03-05T08:00:00.000", 1);
        // The closing starts at the very time the opening ends, so the two rows belong to one cash
        // period.
        CashDeclarationRow{"close-1", false, c.counted, "2024-03-05T08:00:00.000", "2024-03-05T11:00:00.000", 3, 340.5}
            .store();
        awaitTask(controller->loadClosingRelateInfo(QStringLiteral("close-1")));
        // Loading also takes over the closing's ID, by which it is finished later.
        EXPECT_EQ(controller->requestID, QStringLiteral("close-1"));
        EXPECT_EQ(controller->state.cashDifference.value().toFixedString(2), QString::fromLatin1(c.difference));
    }
    // An unknown id: the service's message, nothing replaced.
    dialogs->expect(QStringLiteral("message"));
    awaitTask(controller->loadClosingRelateInfo(QStringLiteral("missing")));
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST_F(CashDeclarationControllerTest, TheStartValueIsAPlainNumberWrittenOnce)
{
    // The field's text and the total are written differently: 0 starts the field as "0.0" and 200
    // as "200.0", while a counted total is shown with two places. Tests that read the amount field
    // rely on this.
    controller->startAt(Decimal(0, 1));
    EXPECT_EQ(controller->currentCashAmount.value(), QStringLiteral("0.0"));
    controller->startAt(Decimal(200, 0));
    EXPECT_EQ(controller->currentCashAmount.value(), QStringLiteral("200.0"));
    EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QStringLiteral("200.00"));
    // Unreadable typed text counts nothing.
    EXPECT_TRUE(controller->amountEdited(QStringLiteral(".")));
    // The call returns true for a lone point, yet the earlier 200.00 is gone: accepted means only
    // that the text is not refused, not that it holds an amount.
    EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QStringLiteral("0.00"));
}

// A count must be a whole number from 0 to 9999, with an empty field counting as 0. Anything else
// adds nothing to the total and marks the counts as not accepted, which blocks saving until the
// field is mended.
TEST_F(CashDeclarationControllerTest, ACountNoDrawerHoldsIsRefusedAndNeverStored)
{
    const struct {
        const char *typed;
        bool accepted;
        const char *total;
    } cases[] = {
        {"2", true, "200.00"},
        {"9999", true, "999900.00"},
        {"10000", false, "0.00"},
        // 2, then a scanner's read of 9300000000088, as far as the field takes it.
        {"293000000", false, "0.00"},
        {"-3", false, "0.00"},
        {"2.5", false, "0.00"},
        {"1e3", false, "0.00"},
        {"", true, "0.00"},
    };
    // The cases run on one controller, so an accepted count must also lift the refusal before it:
    // "" after "1e3" makes countsAccepted() true again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(controller->updateDenomination(10, QString::fromLatin1(c.typed)), c.accepted);
        EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QString::fromLatin1(c.total));
        EXPECT_EQ(controller->countsAccepted(), c.accepted);
    }
    // Refused, the count stays in its field for the cashier to mend, and no
    // opening is stored with it.
    controller->updateDenomination(9, QStringLiteral("1"));
    controller->updateDenomination(10, QStringLiteral("293000000"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("input_number_max_limit"));
    // The fifty is fine, but one refused field holds back the whole save. Otherwise an opening of
    // 50.00 would be stored while the cashier still sees pieces in the hundred field.
    EXPECT_FALSE(saveOpening().has_value());
    EXPECT_TRUE(dialogs->scriptDone());
    EXPECT_EQ(dialogs->lastMessageArgs, QStringList{QStringLiteral("9999")});
    EXPECT_EQ(controller->denominationTexts[10].value(), QStringLiteral("293000000"));
    EXPECT_FALSE(stored(controller->requestID).has_value());
    controller->updateDenomination(10, QStringLiteral("2"));
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    EXPECT_TRUE(isInt(saveOpening(), 1));
    ASSERT_TRUE(stored(controller->requestID));
    // 2 x 100 + 1 x 50 = 250.00, so the fifty was kept through the refused save.
    EXPECT_EQ(stored(controller->requestID)->totalAmount, JsonNumber(250.0));
}

// Of these texts only the one with a minus sign is refused. The others that are not plain digits
// with one point, exponents, "NaN" and "inf" among them, return true and count as 0.00. Blanks
// around a number are ignored.
TEST_F(CashDeclarationControllerTest, ATypedAmountIsDigitsAndOnePointOnly)
{
    const struct {
        const char *typed;
        bool accepted;
        const char *total;
    } cases[] = {
        {"12.50", true, "12.50"}, {" 7 ", true, "7.00"},  {"1e3", true, "0.00"}, {"9e-1", true, "0.00"},
        {"67.32E20", true, "0.00"}, {"NaN", true, "0.00"}, {"inf", true, "0.00"}, {"1.2.3", true, "0.00"},
        {"-4", false, "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Starting each round at 5.00 shows that unreadable text replaces the old amount; a total
        // left as it was would read 5.00 and not 0.00.
        controller->startAt(Decimal(5, 0));
        EXPECT_EQ(controller->amountEdited(QString::fromLatin1(c.typed)), c.accepted);
        EXPECT_EQ(controller->state.cashTotal.value().toFixedString(2), QString::fromLatin1(c.total));
    }
}

TEST_F(CashDeclarationControllerTest, OneViewMakesTheControllerAndTakesItAwayAgain)
{
    // A controller already in the locator would be shared rather than made, so the locator is
    // emptied first.
    ServiceLocator::remove<CashDeclarationController>();
    std::shared_ptr<CashDeclarationController> made;
    {
        CashDeclarationBinding first(dialogs);
        made = first.controller();
        EXPECT_EQ(ServiceLocator::find<CashDeclarationController>(), made);
        EXPECT_EQ(made->currentCashAmount.value(), QStringLiteral("0.00"));
        {
            // The inner binding finds the registered controller and uses it without owning it, so
            // the end of this block must not take it away from the outer one.
            CashDeclarationBinding second;
            EXPECT_EQ(second.controller(), made);
        }
        EXPECT_EQ(ServiceLocator::find<CashDeclarationController>(), made);
    }
    // The binding that made the controller removes it from the locator when it ends, even though
    // the test still holds the object.
    EXPECT_FALSE(ServiceLocator::find<CashDeclarationController>());
    CashDeclarationBinding next;
    // made keeps the first controller alive, so its address cannot be used again and a different
    // pointer proves a new object.
    EXPECT_NE(next.controller(), made);
}


// The demo shop's terminal pushing its declarations to the cloud simulator.
class CashDeclarationUploadTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // The table list is completed before the base set-up and handed on to openForFixture as
        // well; without the float table the pushes below would have nothing to read.
        moreTableDefines = SalesDatabase::saleTableDefines();
        moreTableDefines.push_back(CashDeclarationReq::tableDefine());
        moreTableDefines.push_back(CashFloatReq::tableDefine());
        DataServiceFixture::SetUp();
        SalesDatabase::openForFixture(dbFile(), clock.clock(), moreTableDefines, dataServiceManager());
        if (HasFatalFailure())
            return;
        configXService().machineID = QStringLiteral("M1");
        configXService().defaultPrinter.reset();
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
    }
    void TearDown() override
    {
        // Events still queued are run while the services they may use are there.
        FakeClock::drainEvents();
        DataServiceFixture::TearDown();
    }

    // How many requests to the simulator carried the id.
    static int sentNaming(const QString &id)
    {
        // Goes through all requests the simulator has logged. One without a body reads as an empty
        // text and is not counted. Since the log only grows, comparing two counts shows whether a
        // row was sent again.
        int count = 0;
        for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.value("body", Json(""))).contains(id))
                ++count;
        return count;
    }
    int push()
    {
        // Pushes both tables in one go and returns how many rows went up. The fallback of -1 keeps
        // a push without data from passing for a push of nothing.
        DataBaseSyncXService sync;
        const ApiResponse<int> pushed =
            awaitTask(sync.pushCustomData({CashDeclarationReq::tableName(), CashFloatReq::tableName()}));
        EXPECT_TRUE(pushed.isSuccess()) << pushed.message.toStdString();
        return pushed.data.value_or(-1);
    }

    // A cash float from its own form's controller, its ticket declined.
    QString storeCashFloat(const char *amount, bool out)
    {
        // Each float gets a controller of its own, and with it its own request ID, which is
        // returned for finding the row and its upload.
        CashfloatController controller(dialogs);
        dialogs->expect(QStringLiteral("confirm"), false);
        EXPECT_TRUE(awaitTask(controller.submit(QString::fromLatin1(amount), out, QString())));
        return controller.requestID();
    }
    Json syncStatusOf(const QString &table, const QString &id) const
    {
        // Reads the database file from outside the app's services. Unless exactly one row has the
        // ID the result is a null value, which equals no status number.
        const Json rows = sqliteCli(dbFile(), QStringLiteral("SELECT syncStatus FROM %1 WHERE requestID = '%2'").arg(table, id));
        return rows.size() == 1 ? rows.at(0).at("syncStatus") : Json();
    }

    // A member, so it is set before SetUp runs and hands its clock to the database; the day starts
    // at 11:00 UTC.
    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)};
    std::shared_ptr<ScriptedSalesDialogs> dialogs = std::make_shared<ScriptedSalesDialogs>();
};

TEST_F(CashDeclarationUploadTest, TheOpeningTheFloatsAndTheFinishedClosingGoUpOnceAndTheCountedOneWaits)
{
    const ApiResponse<LoginResp> signedIn = SalesDatabase::signIn(QStringLiteral("manager"));
    ASSERT_TRUE(signedIn.isSuccess()) << signedIn.message.toStdString();
    auto opening = std::make_shared<CashDeclarationController>(dialogs);
    opening->onInit();
    opening->updateDenomination(10, QStringLiteral("2"));
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    CashDeclarationReq record;
    record.isOpening = true;
    // The answer for the dialog is ignored, as this test looks at the stored rows and the uploads.
    awaitTask(opening->saveOpeningCashDeclaration(record, [](std::any) {}));
    const QString openingID = opening->requestID;
    clock->advance(60'000);
    const QString cashInID = storeCashFloat("50", false);
    const QString cashOutID = storeCashFloat("20", true);
    for (const QString &id : {cashInID, cashOutID})
        EXPECT_EQ(syncStatusOf(CashFloatReq::tableName(), id), 1) << id.toStdString();

    clock->advance(3'600'000);
    auto closing = std::make_shared<CashDeclarationController>(dialogs);
    closing->onInit();
    closing->updateDenomination(10, QStringLiteral("2"));
    // Gives the ID of the stored closing, or nothing when it could not be saved.
    const std::optional<QString> closingID = awaitTask(closing->saveClosingCashDeclaration());
    ASSERT_TRUE(closingID);
    // The controller still names the closing it finishes.
    EXPECT_EQ(closing->requestID, *closingID);
    EXPECT_TRUE(dialogs->scriptDone());

    EXPECT_EQ(syncStatusOf(CashDeclarationReq::tableName(), *closingID), 3);
    // The opening and the two floats stand at 1 and make the three rows; the closing at 3 is held
    // back, so its ID must not occur in the log at all.
    EXPECT_EQ(push(), 3);
    EXPECT_GT(sentNaming(openingID), 0);
    EXPECT_EQ(sentNaming(*closingID), 0);
    // Taken after the first push, as the mark against which the later pushes are held.
    const int openingSent = sentNaming(openingID);
    const int cashInSent = sentNaming(cashInID);
    const int cashOutSent = sentNaming(cashOutID);
    EXPECT_GT(cashInSent, 0);
    EXPECT_GT(cashOutSent, 0);

    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    // Finishing turns the closing from 3 to 1, so the next push takes that one row and the push
    // after it none.
    EXPECT_EQ(awaitTask(closing->saveCashDeclarationPartFiled()), std::optional<bool>(true))
        << dialogs->asks().join(u',').toStdString();
    EXPECT_EQ(push(), 1);
    const int closingSent = sentNaming(*closingID);
    EXPECT_GT(closingSent, 0);
    EXPECT_EQ(push(), 0);
    // Unchanged numbers show that the rows sent first were not sent along with the closing or by
    // the empty push.
    EXPECT_EQ(sentNaming(openingID), openingSent);
    EXPECT_EQ(sentNaming(*closingID), closingSent);
    EXPECT_EQ(sentNaming(cashInID), cashInSent);
    EXPECT_EQ(sentNaming(cashOutID), cashOutSent);
}

} // namespace cash_declaration_controller_test
} // namespace
