// The terminal's own process, as qivpos runs it, with a cashier on its
// window: signed in, a card sale on the card terminal, then "Exit" from the
// side menu and from the sign-in screen. The walk is a test of this program
// that starts once the application object is made; the process ends as the
// terminal's does, with the event loop's code (2 when a step failed).
// POS_WALK_USER, POS_WALK_PASSWORD and POS_WALK_BARCODE name the demo user
// and the product scanned.

#include "startup/terminal_main.h"

#include "support/sales/till_steps.h"

#include "common/service_locator.h"
#include "core/navigator.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/login/login_page.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/sale/cashdeclaration/widgets/cash_declaration_closing_dialog.h"
#include "data/model/sales/payment_view_model.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CardSaleThenExitWalk : public ::testing::Test, protected TillSteps {
protected:
    MainWindow *tillWindow() const override { return MainWindow::primary(); }

    QString route() const
    {
        MainWindow *window = MainWindow::primary();
        return window ? window->navigator()->currentRoute() : QString();
    }

    LoginPage *loginPage() const
    {
        MainWindow *window = MainWindow::primary();
        LoginPage *login = window ? window->findChild<LoginPage *>() : nullptr;
        return login && login->isVisible() ? login : nullptr;
    }

    // The user and password typed on the password form; the PIN pad is
    // switched away when it shows.
    void signIn(const QString &user, const QString &password)
    {
        ASSERT_TRUE(waitUntil([&] { return route() == QStringLiteral("/login") && loginPage(); }))
            << route().toStdString();
        auto *form = loginPage()->screen()->findChild<PasswordInputWidget *>();
        ASSERT_NE(form, nullptr);
        if (loginPage()->screen()->shownForm() != form)
            tap(loginPage()->screen()->findChild<QWidget *>(QStringLiteral("formSwitch")));
        ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
        QLineEdit *userField = form->findChild<AppInputField *>(QStringLiteral("userName"))->edit();
        QLineEdit *passwordField = form->findChild<AppInputField *>(QStringLiteral("password"))->edit();
        userField->clear();
        QTest::keyClicks(userField, user);
        passwordField->clear();
        QTest::keyClicks(passwordField, password);
        tap(form->findChild<AppButton *>(QStringLiteral("login")));
    }

    // The approved card tender is confirmed as a cash one is; the sale ends
    // on the result page.
    void payByCard()
    {
        ASSERT_TRUE(waitUntil([&] { return cardCell() != nullptr; }));
        tap([&] { return cardCell(); });
        ASSERT_TRUE(waitUntil([&] {
            const auto model = ServiceLocator::find<PaymentViewModel>();
            if (!model || model->paymentActivityList.isEmpty() || !paymentScreen())
                return false;
            for (const auto &activity : model->paymentActivityList)
                if (activity->isPending != false)
                    return false;
            return paymentScreen()->confirmButton() && paymentScreen()->confirmButton()->isVisible();
        })) << "the card tender was not approved";
        tap([&]() -> QWidget * { return paymentScreen()->confirmButton(); });
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr && resultPage()->isVisible(); }));
    }
};

TEST_F(CardSaleThenExitWalk, ACardSaleThenExit)
{
    signIn(qEnvironmentVariable("POS_WALK_USER"), qEnvironmentVariable("POS_WALK_PASSWORD"));
    ASSERT_FALSE(HasFatalFailure());
    // The first sign-in loads the shop's data, then the sales screen asks
    // for the float.
    countOpeningFloat();
    ASSERT_FALSE(HasFatalFailure());
    scanFirst(qEnvironmentVariable("POS_WALK_BARCODE"));
    ASSERT_FALSE(HasFatalFailure());

    tap(screen()->panel()->actions()->button(QStringLiteral("continue_to_payment")));
    payByCard();
    ASSERT_FALSE(HasFatalFailure());
    tap([&]() -> QWidget * {
        return resultPage() ? resultPage()->findChild<AppButton *>(QStringLiteral("resultExit")) : nullptr;
    });
    ASSERT_TRUE(waitUntil([&] { return resultPage() == nullptr && liveLines() == 0; }));

    // "Exit" in the side menu: the closing count is left for later, and the
    // cashier is signed out.
    QAbstractButton *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = page() ? page()->findChild<QAbstractButton *>(QStringLiteral("menu")) : nullptr;
        return menu && menu->isVisible();
    })) << route().toStdString();
    tap(menu);
    ASSERT_TRUE(waitUntil([&] { return page()->slider() && page()->slider()->isVisible(); }));
    tap(page()->slider()->entry(QStringLiteral("exit")));
    CashDeclarationClosingDialog *closing = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        closing = tillWindow()->findChild<CashDeclarationClosingDialog *>();
        return closing && closing->isVisible();
    }));
    tap(closing->findChild<AppButton *>(QStringLiteral("exit_temp")));
    ASSERT_TRUE(waitUntil([&] { return route() == QStringLiteral("/login") && loginPage(); }))
        << route().toStdString();
    // The sign-in screen's exit closes the window, and with it the terminal.
    tap(loginPage()->findChild<QAbstractButton *>(QStringLiteral("exit")));
    ASSERT_TRUE(waitUntil([] { return !MainWindow::primary() || !MainWindow::primary()->isVisible(); }));
}

void walkOnceTheLoopRuns()
{
    QTimer::singleShot(0, qApp, [] {
        ::testing::InitGoogleTest();
        if (RUN_ALL_TESTS() != 0)
            QCoreApplication::exit(2);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(walkOnceTheLoopRuns)

int main(int argc, char **argv)
{
    return runTerminal(argc, argv);
}
