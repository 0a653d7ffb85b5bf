/*
 * Checks the quick cash keys offered for an amount to pay, first as a plain list of labels, then
 * as a widget laid out in a window. The fixture's place() hosts the widget, and its answer()
 * coroutine receives the offered amounts, records them and accepts or refuses them through one
 * flag. A number key offers its amount directly, while the options key opens a dialog with a digit
 * pad that holds the amounts for which the row had no room. Tests reach the keys by their visible
 * text.
 */
#include "app/global_widgets/widget_window_test.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "modules/sale/payment/widgets/cash_keyboard_widget.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace cash_keyboard_widget_test {

// Keeps the order of the keys, since the tests check position as well as content.
QStringList labelsOf(const QList<AppButton *> &keys)
{
    QStringList labels;
    for (const AppButton *key : keys)
        labels << key->text();
    return labels;
}

TEST(CashKeyBoardNumbersTest, QuickAmountsForTheAmountStillToPay)
{
    const QString options = Texts::lookup(QStringLiteral("cash_options"));
    struct Case {
        double amount;
        QStringList labels;
    };
    // The first label is the amount to the nearest five cents, then come the next whole amount and
    // the next multiples of 5, 10, 20, 50 and 100 above it, without repeats. For 23.47 that is
    // 23.45, 24, 25, 30, 40, 50 and 100. For 18.40 the multiples of 5, 10 and 20 all give 20,
    // which appears once. The options key comes sixth, or last when there are five amounts or
    // fewer.
    const Case cases[] = {
        {23.47, {"23.45", "24", "25", "30", "40", options, "50", "100"}},
        {20, {"20.00", "25", "30", "40", "50", options, "100"}},
        {95, {"95.00", "100", options}},
        {0, {"0.00", "5", "10", "20", "50", options, "100"}},
        // A whole amount gives no rounded-up key; each note is strictly above.
        {100, {"100.00", "105", "110", "120", "150", options, "200"}},
        // Duplicates are found by their text: 5.00 and 5 are two keys.
        {4.99, {"5.00", "5", "10", "20", "50", options, "100"}},
        {18.40, {"18.40", "19", "20", "50", "100", options}},
        // Halves of five cents go away from zero.
        {10.025, {"10.05", "11", "15", "20", "50", options, "100"}},
        {10.02, {"10.00", "11", "15", "20", "50", options, "100"}},
        {-3.2, {"-3.20", "-3", "0", options}},
    };
    for (const Case &c : cases) {
        const QStringList labels = CashKeyBoardWidget::calcNumbers(c.amount);
        EXPECT_EQ(labels, c.labels) << c.amount << ": " << qPrintable(labels.join(u' '));
        // The upper bound is the exact amount, the whole amount, five multiples and the options
        // key: eight, as 23.47 reaches.
        EXPECT_LE(labels.size(), 8);
    }
}

class CashKeyBoardWidgetTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // Static state, put back to 250 in TearDown. With 0 the options dialog appears and goes
        // without waiting on an animation.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
    }
    void TearDown() override
    {
        WidgetWindowTest::TearDown();
        AppDialog::setSheetAnimationMs(250);
    }
    CashKeyBoardWidget *place(double amount)
    {
        auto *keys = new CashKeyBoardWidget([this](double value) { return answer(value); }, amount);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addWidget(keys);
        column->addStretch();
        // Changing the parent hides a widget, so show() has to come after this. The window now
        // owns the page, and with it the keys.
        page->setParent(&window);
        page->setGeometry(window.rect());
        page->show();
        FakeClock::drainEvents();
        return keys;
    }
    QWidget *optionsDialog() const
    {
        // Null when the dialog is closed, so the same call serves to check that it opened and that
        // it went away.
        return window.findChild<QWidget *>(QStringLiteral("cashOptionsDialog"));
    }
    DigitKeyboard *optionsPad() const
    {
        QWidget *dialog = optionsDialog();
        return dialog ? dialog->findChild<DigitKeyboard *>() : nullptr;
    }
    // Searches the visible row only. Amounts moved behind the options key are not found here and
    // give null; they are reached through optionsPad().
    AppButton *key(CashKeyBoardWidget *keys, const QString &label) const
    {
        for (AppButton *key : keys->keys())
            if (key->text() == label)
                return key;
        return nullptr;
    }

    // Plays the part of the payment page: the value is recorded even when it is refused, and the
    // result tells the widget whether the amount was taken.
    QCoro::Task<bool> answer(double value)
    {
        offered << value;
        co_return accept;
    }

    QList<double> offered;
    bool accept = true;
};

TEST_F(CashKeyBoardWidgetTest, SixKeysInOneRowAndTheRestOfferedByTheDialog)
{
    CashKeyBoardWidget *keys = place(23.47);
    const QString options = Texts::lookup(QStringLiteral("cash_options"));
    EXPECT_EQ(labelsOf(keys->keys()),
              (QStringList{"23.45", "24", "25", "30", "40", options}));
    // These are the labels that follow the options key in the calculated list for 23.47.
    EXPECT_EQ(keys->extraAmounts(), (QStringList{"50", "100"}));
    const QList<AppButton *> shown = keys->keys();
    for (AppButton *key : shown) {
        EXPECT_EQ(key->y(), shown.first()->y()) << qPrintable(key->text());
        EXPECT_EQ(key->height(), qRound(ScreenUnits::h(64)));
    }
    // Spread over the whole width.
    EXPECT_GT(shown.last()->geometry().right(), keys->width() - 20);

    // A new amount reaches the same keys' widget.
    keys->setAmount(95);
    // The list is fetched again because the new amount changes the keys: 95 needs only three, and
    // nothing is left over for the dialog.
    EXPECT_EQ(labelsOf(keys->keys()), (QStringList{"95.00", "100", options}));
    EXPECT_TRUE(keys->extraAmounts().isEmpty());
}

TEST_F(CashKeyBoardWidgetTest, OnAPhoneTheKeysFillThreeColumns)
{
    // Resized before the widget is placed, so its first layout is already the narrow one.
    window.resize(390, 844);
    CashKeyBoardWidget *keys = place(23.47);
    const QList<AppButton *> shown = keys->keys();
    ASSERT_EQ(shown.size(), 6);
    // Six keys in three columns: indexes 0 to 2 share the first row, and index 3 starts the
    // second, directly under index 0.
    EXPECT_EQ(shown[0]->y(), shown[2]->y());
    EXPECT_GT(shown[3]->y(), shown[0]->y());
    EXPECT_EQ(shown[3]->x(), shown[0]->x());
    EXPECT_EQ(shown[0]->height(), 50);
    window.resize(1280, 800);
}

TEST_F(CashKeyBoardWidgetTest, ANumberKeyOffersItsAmountAtOnce)
{
    CashKeyBoardWidget *keys = place(18.40);
    tap(key(keys, QStringLiteral("20")));
    tap(key(keys, QStringLiteral("18.40")));
    // Offered in the order of the taps, and as numbers: the label 18.40 arrives as 18.4.
    EXPECT_EQ(offered, (QList<double>{20, 18.4}));
    EXPECT_FALSE(optionsDialog());
}

TEST_F(CashKeyBoardWidgetTest, TheOptionsDialogConfirmsTypedAndOfferedAmounts)
{
    CashKeyBoardWidget *keys = place(23.47);
    const QString options = Texts::lookup(QStringLiteral("cash_options"));
    const QString ok = Texts::lookup(QStringLiteral("ok"));
    const QString exit = Texts::lookup(QStringLiteral("exit"));

    tap(key(keys, options));
    ASSERT_TRUE(optionsPad());
    auto *title = optionsPad()->findChild<QLabel *>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->text().startsWith(Texts::lookup(QStringLiteral("amount")) + u'('));
    // The title carries the exact amount, 23.47, not the 23.45 of the first key.
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("23.47)")));
    // The two amounts left out of the row appear as keys on the pad.
    ASSERT_TRUE(optionsPad()->key(QStringLiteral("50")));
    ASSERT_TRUE(optionsPad()->key(QStringLiteral("100")));

    // An empty field confirms 0; refused, the dialog stays.
    accept = false;
    tap(optionsPad()->key(ok));
    EXPECT_EQ(offered, (QList<double>{0}));
    ASSERT_TRUE(optionsPad());

    accept = true;
    for (const char *k : {"3", "0", ".", "1", "2", "5"})
        tap(optionsPad()->key(QString::fromLatin1(k)));
    tap(optionsPad()->key(ok));
    // The refused 0 is still in the list. 30.125 shows that a typed amount is passed on with its
    // third decimal, not rounded to cents.
    EXPECT_EQ(offered, (QList<double>{0, 30.125}));
    EXPECT_FALSE(optionsDialog());

    tap(key(keys, options));
    // An offered amount confirms by itself, with no ok after it.
    tap(optionsPad()->key(QStringLiteral("100")));
    EXPECT_EQ(offered.last(), 100);
    EXPECT_FALSE(optionsDialog());

    tap(key(keys, options));
    tap(optionsPad()->key(exit));
    EXPECT_FALSE(optionsDialog());
    // Exit offers nothing, so the count stays at 0, 30.125 and 100.
    EXPECT_EQ(offered.size(), 3);
}

TEST_F(CashKeyBoardWidgetTest, ATypedAmountIsReadByTheStrictRule)
{
    CashKeyBoardWidget *keys = place(23.47);
    const QString options = Texts::lookup(QStringLiteral("cash_options"));
    const QString ok = Texts::lookup(QStringLiteral("ok"));
    // Surrounding spaces are dropped, but exponents, NaN, infinity and negative numbers are not
    // read and confirm 0. So 9e-1 gives 0, not 0.9.
    const struct {
        const char *typed;
        double offered;
    } cases[] = {
        {"12.5", 12.5}, {" 7 ", 7}, {"9e-1", 0}, {"67.32E20", 0}, {"NaN", 0}, {"inf", 0}, {"1e3", 0}, {"-5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The list belongs to the fixture and would otherwise carry over from the previous case.
        offered.clear();
        tap(key(keys, options));
        ASSERT_TRUE(optionsPad());
        // What reached the pad's text, however it was typed.
        optionsPad()->controller()->setText(QString::fromLatin1(c.typed));
        tap(optionsPad()->key(ok));
        EXPECT_EQ(offered, QList<double>{c.offered});
        EXPECT_FALSE(optionsDialog());
    }
}

} // namespace cash_keyboard_widget_test
} // namespace
