#include "app/modules/sale/sales_window_fixture.h"
#include "support/task_probe.h"

#include "dataservices/cash_declaration_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "modules/sale/cashdeclaration/cash_declaration_opening_dialog.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "utils/text_tables.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace cash_declaration_dialogs_test {

QCoro::Task<bool> opening(std::shared_ptr<HomeController> home)
{
    co_await home->openingCashDeclaration();
    co_return true;
}

QCoro::Task<bool> cashFloat(std::shared_ptr<HomeController> home)
{
    co_await home->cashFloat();
    co_return true;
}

QCoro::Task<bool> giftCardSale()
{
    co_await GiftCardSearchWidget::showForSale();
    co_return true;
}

// The sales screen's cash dialogs, drawn, on till M1 of the shop.
class CashDialogsTest : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        SalesWindowFixture::SetUp();
        configXService().machineID = QStringLiteral("M1");
        home->setDialogs(std::make_shared<SalesScreenDialogs>());
    }

    QList<CashDeclarationReq> declarations()
    {
        CashDeclarationDataService service;
        return awaitTask(service.queryListAsync()).data.value_or(QList<CashDeclarationReq>());
    }
    DigitKeyboard *pad() const { return window->findChild<DigitKeyboard *>(); }
    void keys(const QStringList &labels)
    {
        for (const QString &label : labels)
            tap(pad()->key(label));
    }
};

TEST_F(CashDialogsTest, TheOpeningCountIsStoredOnOkAndNotAskedAgain)
{
    TaskProbe<bool> first(opening(home));
    ASSERT_TRUE(waitUntil([&] { return pad() != nullptr; }));
    auto *dialog = find<CashDeclarationOpeningDialog>(QStringLiteral("CashDeclarationOpeningDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(find<QLabel>(QStringLiteral("title"), dialog)->text(), QStringLiteral("Opening Cash Declaration"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("label"), dialog)->text(), QStringLiteral("Opening Cash"));
    keys({"1", "5", "0", ".", "5"});
    tap(pad()->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(waitUntil([&] { return first.done(); }));
    const QList<CashDeclarationReq> stored = declarations();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.at(0).isOpening);
    EXPECT_EQ(stored.at(0).opening, JsonNumber(150.5));
    EXPECT_EQ(stored.at(0).deptCode, QStringLiteral("D1"));
    EXPECT_EQ(stored.at(0).machineID, QStringLiteral("M1"));
    // The till is open now: the next start asks nothing.
    TaskProbe<bool> second(opening(home));
    ASSERT_TRUE(waitUntil([&] { return second.done(); }));
    EXPECT_FALSE(find(QStringLiteral("CashDeclarationOpeningDialog")));
}

TEST_F(CashDialogsTest, CancelStoresNoOpeningAndATapBesideItDoesNotClose)
{
    TaskProbe<bool> asked(opening(home));
    ASSERT_TRUE(waitUntil([&] { return pad() != nullptr; }));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(3, 3));
    FakeClock::drainEvents();
    EXPECT_FALSE(asked.done());
    keys({"9"});
    tap(pad()->key(Texts::lookup(QStringLiteral("cancel"))));
    settle();
    EXPECT_TRUE(asked.done());
    EXPECT_TRUE(declarations().isEmpty());
}

TEST_F(CashDialogsTest, TheClosingDialogLetsTheCashierLeaveOrStay)
{
    for (const auto &[button, mayLeave] : {std::pair{"exit_temp", true}, std::pair{"cancel", false}}) {
        SCOPED_TRACE(button);
        TaskProbe<bool> asked(home->closingCashDeclaration());
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("CashDeclarationClosingDialog")) != nullptr; }));
        auto *dialog = find(QStringLiteral("CashDeclarationClosingDialog"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(find<QLabel>(QStringLiteral("title"), dialog)->text(), QStringLiteral("Closing Cash Declaration"));
        tap(find(QString::fromLatin1(button), dialog));
        settle();
        ASSERT_TRUE(asked.done());
        EXPECT_EQ(asked.value(), mayLeave);
    }
}

TEST_F(CashDialogsTest, CashFloatAndGiftCardSalesSayTheyAreNotBuiltYet)
{
    TaskProbe<bool> asked(cashFloat(home));
    settle();
    EXPECT_TRUE(asked.done());
    auto *notice = find(QStringLiteral("notBuiltDialog"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(find<QLabel>(QStringLiteral("title"), notice)->text(), QStringLiteral("Cash In/Out"));
    tap(find(QStringLiteral("close"), notice));
    EXPECT_FALSE(find(QStringLiteral("notBuiltDialog")));

    ServiceLocator::remove<GiftCardController>();
    TaskProbe<bool> sale(giftCardSale());
    settle();
    notice = find(QStringLiteral("notBuiltDialog"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(find<QLabel>(QStringLiteral("title"), notice)->text(), QStringLiteral("Gift Card Sales"));
    EXPECT_TRUE(ServiceLocator::find<GiftCardController>());
    tap(find(QStringLiteral("close"), notice));
    EXPECT_TRUE(sale.done());
}

} // namespace cash_declaration_dialogs_test
} // namespace
