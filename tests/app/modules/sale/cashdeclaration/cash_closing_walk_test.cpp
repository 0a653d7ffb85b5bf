/*
 * Plays one till's whole trading day as a single test and checks that the closing adds up what the
 * earlier stages left behind. The stages share the fixture's database, printer and clock, so they
 * depend on their order: 200.00 opened, 50.00 put in, 20.00 taken out and 14.30 sold must give
 * 244.30 expected. Each dialog runs in a task that the test holds while it types and presses.
 * Questions are scripted on dialogs before the press that leads to them. Printed tickets are read
 * by position, so a ticket added to or dropped from an earlier stage shifts the one checked at the
 * end.
 */
#include "app/modules/sale/cashdeclaration/cash_declaration_screens.h"
#include "app/modules/sale/payment/payment_cash_sale_fixture.h"

#include "core/theme/app_styles.h"
#include "data/business/cash_float_req.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_main.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_opening_dialog.h"
#include "modules/sale/cashdeclaration/widgets/cash_in_dialog.h"
#include "modules/sale/cashfloat/widgets/cash_float_form.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"
#include "modules/sale/home/sales_screen_dialogs.h"

#include <gtest/gtest.h>

namespace {
namespace cash_closing_walk_test {

// A day on one till, all on the sales screen: the opening count, cash in and
// out on the float form, a cash sale with change through the payment screen,
// then the closing count against the cash the till should hold.
class CashClosingWalkTest : public CashDeclarationScreens<PaymentCashSaleFixture> {
protected:
    void SetUp() override
    {
        // Added before the base set-up runs, so that the set-up can take in the table the float
        // form stores its entries in.
        extraTableDefines.push_back(CashFloatReq::tableDefine());
        PaymentCashSaleFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so it is checked
        // here before home and the services are touched.
        if (HasFatalFailure())
            return;
        options().authSettings.userCode = QStringLiteral("manager");
        // The home controller gets the real dialogs, so the declaration windows are drawn, while
        // the scripted object in the locator answers the questions and messages.
        home->setDialogs(std::make_shared<SalesScreenDialogs>());
        ServiceLocator::put<SalesDialogs>(dialogs);
        configXService().closingCashInEnable = true;
        configXService().closingCashInDefaultAmount = 200.0;
    }
    void TearDown() override
    {
        // The base goes first, so the scripted dialogs are still registered while the screen is
        // taken down.
        PaymentCashSaleFixture::TearDown();
        ServiceLocator::remove<SalesDialogs>();
    }

    static QString floatPrintQuestion()
    {
        // The float question is expected as two looked-up texts joined by a comma, whereas the
        // declaration's print question is expected by its key.
        return Texts::lookup(QStringLiteral("processed_success")) + u','
            + Texts::lookup(QStringLiteral("need_cash_float_print_tips"));
    }
    // One entry on a newly opened float form, its ticket declined.
    void cashFloat(bool out, const std::function<void(CashFloatForm *)> &enter)
    {
        // The home controller's task ends while the form is still open, so it can be awaited to
        // its end before the form is filled.
        ASSERT_TRUE(awaitTask(cashFloatShown(home)));
        auto *floatForm = shown<CashFloatForm>();
        ASSERT_TRUE(floatForm);
        if (out)
            press(floatForm, "cash_float_out");
        enter(floatForm);
        // Scripted before the press, because the question can come up while the press is still
        // being handled.
        dialogs->expect(QStringLiteral("confirm"), false, floatPrintQuestion());
        press(floatForm, "ok");
        ASSERT_TRUE(waitUntil([&] { return !shown<CashFloatForm>(); }));
    }
    // Gives the call a result to wait for. The controller is taken by value, so the coroutine
    // frame holds it while suspended.
    static QCoro::Task<bool> cashFloatShown(std::shared_ptr<HomeController> controller)
    {
        co_await controller->cashFloat();
        co_return true;
    }
    // A minute of the cashier's day.
    void later() { clock->advance(60'000); }
};

TEST_F(CashClosingWalkTest, TheClosingExpectsTheOpeningTheCashSaleAndTheFloatsAndPrintsTheDifference)
{
    // Opened with 200.00 in the drawer, its ticket declined.
    TaskProbe<bool> opened(openingDeclaration(home));
    // The opening's task ends only when its dialog closes, so it is held in a probe; awaiting it
    // here would leave nobody to press the buttons.
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationOpeningDialog>() != nullptr; }));
    typeInto(count("hundredDollar"), QStringLiteral("2"));
    dialogs->expect(QStringLiteral("confirm"), false, QStringLiteral("need_declaration_print_tips"));
    press(shown<CashDeclarationOpeningDialog>(), "submit");
    ASSERT_TRUE(waitUntil([&] { return opened.done(); }));
    // The opening's end is where the cash period starts, so the clock moves on before the first
    // float is entered.
    later();

    // 50.00 in, counted in the calculator and noted; 20.00 out, typed.
    cashFloat(false, [&](CashFloatForm *floatForm) {
        press(floatForm, "calculator");
        auto *calculator = window->findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
        ASSERT_TRUE(calculator);
        typeInto(calculator->findChild<AppInputField *>(QStringLiteral("count_twentyDollar")), QStringLiteral("2"));
        typeInto(calculator->findChild<AppInputField *>(QStringLiteral("count_tenDollar")), QStringLiteral("1"));
        press(calculator, "ok");
        // 2 x 20 + 1 x 10 = 50.00. The calculator's own "ok" only fills the amount field; the
        // entry is stored by the form's "ok" in cashFloat().
        EXPECT_EQ(floatForm->amountField()->text(), QStringLiteral("50.00"));
        typeInto(floatForm->notesField(), QStringLiteral("float top-up"));
    });
    later();
    cashFloat(true, [&](CashFloatForm *floatForm) { typeInto(floatForm->amountField(), QStringLiteral("20")); });
    later();
    EXPECT_TRUE(dialogs->scriptDone());

    // Three milks and two teas, 14.30, paid with a 20: S is 14.30 net of the change.
    for (const char *code : {"9300000000011", "9300000000011", "9300000000011", "930000000035", "930000000035"})
        ASSERT_TRUE(scan(QString::fromLatin1(code)));
    settle();
    TaskProbe<bool> paying(home->showPayment());
    ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
    ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
    tap(paymentCashKey(screen, QStringLiteral("20")));
    ASSERT_TRUE(screen->confirmButton());
    tap(screen->confirmButton());
    // The sale makes two print jobs, the drawer kick and the receipt. Both must have come before
    // the closing, whose ticket is read as the third.
    ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr && printer.jobs().size() >= 2; }));
    // The note is saved in full and the change as a negative line: 20.00 - 5.70 = 14.30, the
    // figure the closing shows as cash received.
    EXPECT_EQ(savedLines(), (QList<std::pair<QString, double>>{{"CASH", 20.0}, {"CHG", -5.7}}));
    // Nothing is pressed on the result page; the payment's task ends once the clock has moved
    // these ten seconds.
    clock->advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return paying.done(); }));
    later();

    // Counted 200 + 14.30 + 30: exactly what the till should hold.
    TaskProbe<bool> leaving(home->closingCashDeclaration());
    ASSERT_TRUE(waitUntil([&] { return shown<CashDeclarationClosingDialog>() != nullptr; }));
    for (const auto &[key, pieces] : {std::pair{"hundredDollar", "2"}, std::pair{"twentyDollar", "2"},
                                      std::pair{"oneDollar", "4"}, std::pair{"twentyCent", "1"},
                                      std::pair{"tenCent", "1"}})
        typeInto(count(key), QString::fromLatin1(pieces));
    // 2 x 100 + 2 x 20 + 4 x 1 + 0.20 + 0.10 = 244.30.
    EXPECT_EQ(amountText(), QStringLiteral("244.30"));
    press(shown<CashDeclarationClosingDialog>(), "submit");
    auto *result = resultShowing("totalAmount", QStringLiteral("$244.30"));
    ASSERT_TRUE(result);
    // Expected is 200.00 + 14.30 + 50.00 - 20.00 = 244.30, and the difference is counted less
    // expected, so 0.00.
    for (const auto &[name, text] : {std::pair{"openingAmount", "$200.00"}, std::pair{"cashReceived", "$14.30"},
                                     std::pair{"cashIn", "$50.00"}, std::pair{"cashOut", "$20.00"},
                                     std::pair{"expectedAmount", "$244.30"}, std::pair{"cashDifference", "$0.00"}})
        EXPECT_EQ(label(result, name), QString::fromLatin1(text)) << name;
    EXPECT_EQ(result->value("cashDifference")->palette().color(QPalette::WindowText), AppColorStyle::accentWarning());
    // Copied now, because the result widget and its controller are gone once the closing is
    // finished.
    const QString closingID = result->controller().requestID;
    const std::optional<CashDeclarationReq> counted = declaration(closingID);
    ASSERT_TRUE(counted);
    // Status 3 marks a closing that is counted but not finished; finishing it turns the same row
    // to 1.
    EXPECT_EQ(counted->syncStatus, 3);
    EXPECT_EQ(counted->totalAmount, JsonNumber(244.3));
    EXPECT_EQ(counted->opening, JsonNumber(200.0));

    // Finished with 200 left in the drawer, and its ticket printed.
    finishWithCashIn(result, QStringLiteral("200.0"));
    ASSERT_TRUE(waitDriven([&] { return leaving.done() && printer.jobs().size() >= 3; }));
    EXPECT_TRUE(leaving.value());
    EXPECT_TRUE(dialogs->scriptDone());
    const std::optional<CashDeclarationReq> finished = declaration(closingID);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->syncStatus, 1);
    EXPECT_EQ(finished->closingCashIn, JsonNumber(200.0));

    // The tickets of the opening and of both floats were declined and add no job, so the closing
    // is at index 2.
    ASSERT_EQ(printer.jobs().size(), 3) << "the kick, the receipt, the closing";
    const QStringList lines = printer.jobs()[2].decoded.lines();
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Cash Closing Declaration"))) << text.toStdString();
    // The labels are matched as the ticket prints them, "Openning" included.
    for (const char *row : {"Expected:$244.30", "Openning:$200.00", "Diff.:$0.00", "Total:$244.30"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(row))) << row << "\n" << text.toStdString();
    EXPECT_TRUE(noController());

    // The next day opens with the 200.00 left in the drawer.
    later();
    // What carries over is the closing's cash-in of 200.00, not the 244.30 that was counted.
    expectNextOpeningWith(QStringLiteral("$200.00"));
}

} // namespace cash_closing_walk_test
} // namespace
