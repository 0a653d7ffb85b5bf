/*
 * Checks the dialog that converts between a virtual currency and money under a redeem rule. open()
 * starts it as a task, and the tests then type on its keyboard and read both fields, the toast and
 * the list of confirmed pairs. Editing one field recalculates the other; ok checks the limits, and
 * a confirmed pair reaches the callback before the task ends with true, while exit ends it with
 * false. A dialog is closed before the next one is opened, because the helpers look it up by name.
 */
#include "app/global_widgets/widget_window_test.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/payment/widgets/virtual_currency_convert.h"

#include "support/task_probe.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>

namespace {
namespace virtual_currency_convert_test {

// The base is a number of currency units and the redeem amount the money they are worth: rule(100,
// 1) makes 100 units worth 1.00. An empty limit means that none is set.
SettlementRedeemRule rule(std::optional<double> base, std::optional<double> redeem,
                          std::optional<double> minUse = {}, std::optional<double> maxUse = {})
{
    SettlementRedeemRule value;
    value.baseCurrency = base;
    value.redeemAmount = redeem;
    value.minUseCurrency = minUse;
    value.maxUseCurrency = maxUse;
    return value;
}

class VirtualCurrencyConvertTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
    }
    void TearDown() override
    {
        WidgetWindowTest::TearDown();
        AppDialog::setSheetAnimationMs(250);
    }

    std::unique_ptr<TaskProbe<bool>> open(double amount, double payAmount, SettlementRedeemRule r)
    {
        VirtualCurrencyConvertSettings settings;
        settings.amount = amount;
        settings.payAmount = payAmount;
        settings.rule = std::move(r);
        // Notes each confirmation as units first, money second. The list staying empty is the sign
        // that nothing was confirmed.
        settings.onConfirm = [this](double currency, double money) {
            confirmed.emplace_back(currency, money);
        };
        auto probe = std::make_unique<TaskProbe<bool>>(VirtualCurrencyConvert::show(settings));
        FakeClock::drainEvents();
        return probe;
    }
    VirtualCurrencyConvert *dialog() const
    {
        return window.findChild<VirtualCurrencyConvert *>(QStringLiteral("virtualCurrencyConvert"));
    }
    // One tap per character, so it suits keys whose label is a single character, such as digits
    // and the point. The dialog must be open.
    void type(const QString &keys)
    {
        for (const QChar key : keys)
            tap(dialog()->keyboard()->key(QString(key)));
    }
    // Takes a text id, not a label, because the ok and exit keys carry looked-up texts.
    void press(const char *key) { tap(dialog()->keyboard()->key(Texts::lookup(QString::fromLatin1(key)))); }
    void tapField(AppInputField *field)
    {
        // The click goes to the line edit inside the field. It also makes the field's next key
        // start over, which the tests use to replace a text.
        QTest::mouseClick(field->edit(), Qt::LeftButton);
        FakeClock::drainEvents();
    }
    QString currency() const { return dialog()->sourceField()->text(); }
    QString money() const { return dialog()->targetField()->text(); }
    // The toast on screen, empty when none.
    static QString toast()
    {
        OverlayEntry *entry = AppLoading::current();
        auto *label = entry ? entry->findChild<QLabel *>(QStringLiteral("loadingText")) : nullptr;
        return label ? label->text() : QString();
    }

    std::vector<std::pair<double, double>> confirmed;
};

TEST_F(VirtualCurrencyConvertTest, TheFieldsConvertBothWaysAndTheFirstKeyReplacesTheText)
{
    auto probe = open(5, 100, rule(100, 1));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(money(), QStringLiteral("5"));
    // 5 in money times 100 units gives 500.00. The starting amount keeps its short form, while the
    // calculated side has two decimals.
    EXPECT_EQ(currency(), QStringLiteral("500.00"));
    EXPECT_EQ(dialog()->activeField.value(), VirtualCurrencyConvert::currencyField);

    // The first key starts the field over.
    type(QStringLiteral("250"));
    EXPECT_EQ(currency(), QStringLiteral("250"));
    // 250 replaced 500.00 instead of being added to it, and 250 / 100 is 2.50.
    EXPECT_EQ(money(), QStringLiteral("2.50"));

    tapField(dialog()->targetField());
    EXPECT_EQ(dialog()->activeField.value(), VirtualCurrencyConvert::moneyField);
    type(QStringLiteral("3"));
    EXPECT_EQ(money(), QStringLiteral("3"));
    EXPECT_EQ(currency(), QStringLiteral("300.00"));
    // No tap on the field in between, so these keys extend the 3 to 3.5, worth 350 units.
    type(QStringLiteral(".5"));
    EXPECT_EQ(currency(), QStringLiteral("350.00"));

    // A tap back on the first field: its next key replaces "350.00".
    tapField(dialog()->sourceField());
    type(QStringLiteral("7"));
    EXPECT_EQ(currency(), QStringLiteral("7"));
    EXPECT_EQ(money(), QStringLiteral("0.07"));

    press("ok");
    ASSERT_TRUE(probe->done());
    EXPECT_TRUE(probe->value());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_DOUBLE_EQ(confirmed[0].first, 7);
    EXPECT_DOUBLE_EQ(confirmed[0].second, 0.07);
}

TEST_F(VirtualCurrencyConvertTest, StartingTexts)
{
    struct Case {
        double amount;
        SettlementRedeemRule rule;
        QString money;
        QString currency;
    };
    // Units are money times base divided by redeem amount: 12.5 * 3 / 2 is 18.75. A starting
    // amount of 0 leaves both fields empty.
    const Case cases[] = {
        {0, rule(100, 1), QString(), QString()},
        {1234.5, rule(100, 1), QStringLiteral("1234.5"), QStringLiteral("123450.00")},
        {12.5, rule(3, 2), QStringLiteral("12.5"), QStringLiteral("18.75")},
        // No base counts as 0 units, no redeem amount as 1.
        {4, rule({}, {}), QStringLiteral("4"), QStringLiteral("0.00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // The 10000 due lies far above the largest case, 1234.5, so the pay limit plays no part.
        auto probe = open(c.amount, 10000, c.rule);
        ASSERT_TRUE(dialog());
        EXPECT_EQ(money(), c.money);
        EXPECT_EQ(currency(), c.currency);
        press("exit");
        ASSERT_TRUE(probe->done());
        EXPECT_FALSE(probe->value());
    }
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(VirtualCurrencyConvertTest, LimitsAreReportedWhileTypingAndTheMinimumOnlyOnOk)
{
    // 3.00 due, with a minimum of 100 and a maximum of 500 units.
    auto probe = open(0, 3, rule(100, 1, 100, 500));
    ASSERT_TRUE(dialog());

    type(QStringLiteral("600"));
    // 600 units are worth 6.00 and so exceed the amount due as well, yet the toast names the
    // maximum. Limits are written with one decimal.
    EXPECT_EQ(toast(), Texts::lookup(QStringLiteral("greater_then_max_use_currency"),
                                     {{QStringLiteral("maxUseCurrency"), QStringLiteral("500.0")}}));
    // Dismissed so that the next toast() cannot read this message again.
    AppLoading::dismiss();

    tapField(dialog()->sourceField());
    type(QStringLiteral("50"));
    EXPECT_EQ(toast(), QString()) << "the minimum waits for ok";
    press("ok");
    // A refused ok leaves the dialog open, and the entry can be corrected.
    EXPECT_FALSE(probe->done());
    EXPECT_EQ(toast(), Texts::lookup(QStringLiteral("less_then_min_use_currency"),
                                     {{QStringLiteral("minUseCurrency"), QStringLiteral("100.0")}}));
    AppLoading::dismiss();

    // 400 units are 4.00, more than the 3.00 due.
    tapField(dialog()->sourceField());
    type(QStringLiteral("400"));
    EXPECT_EQ(toast(), Texts::lookup(QStringLiteral("greater_then_pay_amount")));
    AppLoading::dismiss();
    // The warning while typing does not block the key, so ok has to test the limit again and
    // report it anew.
    press("ok");
    EXPECT_FALSE(probe->done());
    EXPECT_EQ(toast(), Texts::lookup(QStringLiteral("greater_then_pay_amount")));
    AppLoading::dismiss();

    tapField(dialog()->sourceField());
    // Inside all limits: between 100 and 500 units, and 2.50 is below the 3.00 due.
    type(QStringLiteral("250"));
    press("ok");
    ASSERT_TRUE(probe->done());
    EXPECT_TRUE(probe->value());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_DOUBLE_EQ(confirmed[0].first, 250);
    EXPECT_DOUBLE_EQ(confirmed[0].second, 2.5);
}

TEST_F(VirtualCurrencyConvertTest, EmptyFieldsConfirmZeroAndARuleOfZeroConvertsToNothing)
{
    auto probe = open(0, 10, rule(100, 1));
    // This rule has no minimum, so two empty fields go through as 0 and 0.
    press("ok");
    ASSERT_TRUE(probe->done());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_DOUBLE_EQ(confirmed[0].first, 0);
    EXPECT_DOUBLE_EQ(confirmed[0].second, 0);

    auto zero = open(0, 10, rule(100, 0));
    tapField(dialog()->targetField());
    type(QStringLiteral("2"));
    // With a redeem amount of 0 there is nothing to divide by, so the units stay empty whatever
    // money is typed.
    EXPECT_EQ(currency(), QString());
    press("exit");
    // A rule converts only with both numbers present and not zero; a missing base counts the same
    // as 0.
    EXPECT_FALSE(VirtualCurrencyConvert::ruleConverts(rule(100, 0)));
    EXPECT_FALSE(VirtualCurrencyConvert::ruleConverts(rule(0, 1)));
    EXPECT_FALSE(VirtualCurrencyConvert::ruleConverts(rule({}, 1)));
    EXPECT_TRUE(VirtualCurrencyConvert::ruleConverts(rule(100, 1)));
}

TEST_F(VirtualCurrencyConvertTest, ClearingTheTextEmptiesBothFields)
{
    auto probe = open(5, 100, rule(100, 1));
    tap(dialog()->keyboard()->key(QStringLiteral("AC")));
    // The clear key acts on the active currency field, and the money field is emptied with it
    // instead of showing 0.00.
    EXPECT_EQ(currency(), QString());
    EXPECT_EQ(money(), QString());
    press("exit");
}

} // namespace virtual_currency_convert_test
} // namespace
