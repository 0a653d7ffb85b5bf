/*
 * Runs the customer search and the customer detail panel as real widgets in the sales window, over
 * three stored customers. A dialog is started through a TaskProbe, which lets the test press keys
 * and buttons while the answer is still pending and read it once the dialog has closed. For the
 * search, the controller's hooks are replaced after the dialog has opened, so its detail panel is
 * answered by the test, whereas the last test opens the real panel. An answer is an optional, and
 * an empty one means the dialog was left without a decision.
 */
#include "app/modules/sale/sales_window_fixture.h"
#include "support/task_probe.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "modules/sale/loyalty/customer/customer_content_widget.h"
#include "modules/sale/loyalty/customersearch/customer_search_widget.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace customer_dialogs_test {

// Wraps the selector in a task with a result, so that a TaskProbe<bool> can tell when it has
// ended. The controller is taken by value, which keeps it alive in the coroutine while the dialog
// is open.
QCoro::Task<bool> chooseCustomer(std::shared_ptr<HomeController> home)
{
    co_await home->showCustomerSelectorAsync();
    co_return true;
}

// The sales screen with the real customer panels on the shop's customers.
class CustomerDialogsTest : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        SalesWindowFixture::SetUp();
        // Only C100 has a member code and an e-mail address, and no two customers share a mobile
        // prefix. Each search text below can therefore match one customer at most.
        storeRows<CustomerBrief>(Json::array({
            {{"clientCusID", "c-0"}, {"cusCode", "WALKIN"}, {"cusName", "Walk-in customer"},
             {"identityCode", "POS-DEFAULT-USER"}},
            {{"clientCusID", "c-1"}, {"cusCode", "C100"}, {"cusName", "Bea Hart"}, {"identityCode", "C100"},
             {"cellTel", "0412 555 010"}, {"email", "bea@example.com"}, {"memberCode", "M-77"}},
            {{"clientCusID", "c-2"}, {"cusCode", "C200"}, {"cusName", "Cal Ode"}, {"identityCode", "C200"},
             {"cellTel", "0499 000 111"}},
        }));
        // Runs after the customers are stored and before the real dialogs are attached, so a test
        // starts with the order's customer already settled.
        awaitTask(order().setDefaultCustomer());
        home->setDialogs(screenDialogs);
    }

    // Looked up anew on each call, since a choice closes the dialog and the result is then null.
    // Don't keep the pointer across a step that may close it.
    CustomerSearchWidget *search() const { return find<CustomerSearchWidget>(QStringLiteral("CustomerSearchWidget")); }
    QStringList rowNames()
    {
        QStringList names;
        for (QWidget *row : search()->rows())
            names.append(row->findChild<QLabel *>(QStringLiteral("name"))->text());
        return names;
    }
    // Types the text, submits it and waits until the list answers it.
    void type(const QString &text, int expectedRows)
    {
        // Cleared first, or the keys would be added to the text of the previous search.
        search()->searchField()->edit()->clear();
        QTest::keyClicks(search()->searchField()->edit(), text);
        QTest::keyClick(search()->searchField()->edit(), Qt::Key_Return);
        // A single row's detail has come and gone as well, or its choice
        // closed the dialog.
        EXPECT_TRUE(waitUntil([&] {
            if (!search())
                return true;
            // The row count alone is not enough: a single row opens its detail by itself, and the
            // next input must wait until that and the loading sign are gone.
            return search()->rows().size() == expectedRows && !search()->controller()->detailOpen()
                && !AppLoading::isShowing();
        })) << text.toStdString();
    }
    // The dialog as the sales screen opens it, offline, its detail panel
    // answered by the test.
    void openOffline(std::function<std::optional<bool>()> panelAnswer)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(search());
        // No loyalty backend answers: a member's detail fails at once.
        options().gantroServerAddress = QStringLiteral("http://127.0.0.1:1");
        search()->controller()->isOnline = [] { return false; };
        search()->controller()->showMessage = [this](QString text) -> QCoro::Task<> {
            messages.append(text);
            co_return;
        };
        // The answer plays the button pressed in the panel: true chooses the row and closes the
        // search, an empty one leaves the search open. The name is noted first, so detailsShown
        // has one entry for each opening.
        search()->controller()->showDetail = [this, panelAnswer](CustomerItem row, std::optional<MemberDetailDTO>)
            -> QCoro::Task<std::optional<bool>> {
            detailsShown.append(row.customerName.value_or(QString()));
            co_return panelAnswer();
        };
    }

    QStringList detailsShown;
    QStringList messages;
    // Shared with the home controller, so dialogs opened directly by a test and those opened
    // through the controller come from the same object.
    std::shared_ptr<SalesScreenDialogs> screenDialogs = std::make_shared<SalesScreenDialogs>();
};

TEST_F(CustomerDialogsTest, TheSearchFindsLocalCustomersByCodeNameOrMobile)
{
    TaskProbe<std::optional<CustomerItem>> asked(screenDialogs->customerSearch());
    // The dialog has to be on screen before openOffline, which needs its controller.
    FakeClock::drainEvents();
    openOffline([] { return std::nullopt; });
    // A full code, a name part in lower case and the first digits of a mobile number. "zzz"
    // follows a search with one row, so its empty list is a real change and not the starting
    // state.
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("C200"), {QStringLiteral("Cal Ode")}},
        {QStringLiteral("hart"), {QStringLiteral("Bea Hart")}},
        {QStringLiteral("0412"), {QStringLiteral("Bea Hart")}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto &[text, names] : cases) {
        type(text, int(names.size()));
        EXPECT_EQ(rowNames(), names) << text.toStdString();
    }
    // Each single row opened its detail; cancelled, the dialog stays.
    EXPECT_EQ(detailsShown, (QStringList{"Cal Ode", "Bea Hart", "Bea Hart"}));
    // The last case left the list empty, so a row appearing after the typing below could only come
    // from an unwanted search.
    EXPECT_TRUE(search()->rows().isEmpty());
    // Typing alone never searches.
    QTest::keyClicks(search()->searchField()->edit(), QStringLiteral("Cal"));
    FakeClock::drainEvents();
    EXPECT_TRUE(search()->rows().isEmpty());
    // A tap beside the panel leaves it open; its close mark answers nothing.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_FALSE(asked.done());
    tap(find(QStringLiteral("close"), search()));
    ASSERT_TRUE(asked.done());
    EXPECT_FALSE(asked.value().has_value());
}

TEST_F(CustomerDialogsTest, PickingACustomerInTheSearchAttachesItToTheOrder)
{
    // Goes through the home controller and not straight to the dialog, because the order must take
    // over the customer as well.
    TaskProbe<bool> chose(chooseCustomer(home));
    FakeClock::drainEvents();
    openOffline([] { return std::optional<bool>(true); });
    // "Cal" matches C200 alone, so its detail opens unasked, is answered with true and closes the
    // search without a tap on the row.
    type(QStringLiteral("Cal"), 1);
    ASSERT_TRUE(waitUntil([&] { return chose.done(); }));
    EXPECT_FALSE(search());
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("C200"));
    EXPECT_EQ(order().cusName.value(), QStringLiteral("Cal Ode"));
}

TEST_F(CustomerDialogsTest, TheDetailPanelOffersSelectOrRemoveAsTheOrderHasIt)
{
    CustomerItem item;
    item.customerCode = QStringLiteral("C100");
    item.customerName = QStringLiteral("Bea Hart");
    item.memberCode = QStringLiteral("M-77");
    item.mobile = QStringLiteral("0412 555 010");
    item.fullMobile = QStringLiteral("+61-0412 555 010");
    item.email = QStringLiteral("bea@example.com");
    MemberDetailDTO account;
    account.memberCode = QStringLiteral("M-77");
    // The balance is held in cents: 1999 is shown as $19.99.
    account.balance = 1999;
    struct Case {
        bool orderSelected;
        const char *press;
        std::optional<bool> answer;
        QStringList buttons;
    };
    // Removing answers false, selecting true and cancelling nothing. The second button depends
    // only on whether the order already has this customer.
    for (const Case &c : {Case{true, "remove_select", false, {"cancel", "remove_select"}},
                          Case{false, "select", true, {"cancel", "select"}},
                          Case{false, "cancel", std::nullopt, {"cancel", "select"}}}) {
        SCOPED_TRACE(c.press);
        // Given the account, the member section is open at once.
        const bool withAccount = c.answer.has_value();
        TaskProbe<std::optional<bool>> asked(
            screenDialogs->customerDetail(item, withAccount ? std::optional(account) : std::nullopt, c.orderSelected));
        FakeClock::drainEvents();
        auto *panel = find<CustomerContentWidget>(QStringLiteral("CustomerContentWidget"));
        ASSERT_TRUE(panel);
        QStringList buttons;
        // Other buttons of the panel are skipped, so only the choice offered to the user is
        // compared.
        for (const AppButton *button : panel->findChildren<AppButton *>())
            if (QStringList{"cancel", "select", "remove_select"}.contains(button->objectName()))
                buttons.append(button->objectName());
        EXPECT_EQ(buttons, c.buttons);
        for (const auto &[name, text] : {std::pair{"customerName", "Bea Hart"}, std::pair{"mobile", "+61-0412 555 010"},
                                         std::pair{"email", "bea@example.com"}})
            EXPECT_EQ(panel->findChild<QLabel *>(QString::fromLatin1(name))->text(), QString::fromLatin1(text));
        const QLabel *memberCode = panel->findChild<QLabel *>(QStringLiteral("memberCode"));
        // Holds both ways: the label exists exactly when an account was given. It also guards the
        // access to the label below.
        ASSERT_EQ(memberCode != nullptr, withAccount);
        if (withAccount) {
            EXPECT_EQ(memberCode->text(), QStringLiteral("M-77"));
            EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("depositBalance"))->text(), QStringLiteral("$19.99"));
        }
        // A click beside the panel must not count as cancel, so the answer is still pending
        // afterwards.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(3, 3));
        FakeClock::drainEvents();
        EXPECT_FALSE(asked.done());
        tap(find(QString::fromLatin1(c.press), panel));
        ASSERT_TRUE(asked.done());
        EXPECT_EQ(asked.value(), c.answer);
    }
}

} // namespace customer_dialogs_test
} // namespace
