/*
 * Drives the cash counting form through its real widgets: counts are typed into the denomination
 * fields, a button closes the form, and the awaited result is compared with exact decimals. SetUp
 * opens one form and keeps its pending task in a probe, which finishes when ok or cancel is
 * pressed. A test that needs another opening must start a new task and look the form up again,
 * because the old pointer belongs to the closed one. The last test repeats this with the on-screen
 * keyboard switched on.
 */
#include "app/global_widgets/widget_window_test.h"
#include "support/task_probe.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "global_widgets/keyboard/keyboard_key.h"
#include "global_widgets/keyboard/number_alpha_keyboard.h"
#include "global_widgets/keyboard/qiv_number_keyboard.h"
#include "modules/sale/cashfloat/widgets/cash_input_form.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <map>

namespace {
namespace cash_input_form_test {

// The calculator on the cashier window, opened as the float form opens it.
class CashInputFormTest : public WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // Without an animation, draining the events is enough to open or close the sheet. The
        // setting is static and outlives the test, so TearDown puts 250 back.
        AppDialog::setSheetAnimationMs(0);
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // The task stays pending while the form is open, so the probe holds it instead of the test
        // awaiting it here.
        probe = std::make_unique<TaskProbe<std::optional<Decimal>>>(CashInputForm::show());
        FakeClock::drainEvents();
        form = window.findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        CustomKeyboards::instance()->closeStrip();
        WidgetWindowTest::TearDown();
        probe.reset();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    // Counts keyed by the denomination's JSON key, typed key by key.
    void type(const std::map<QString, QString> &counts)
    {
        // Key clicks pass through the field's validator, unlike setText. The map is walked in key
        // order, so fiveCent is typed before twentyDollar however the case lists them.
        for (const auto &[key, text] : counts) {
            QLineEdit *edit = field(key)->edit();
            edit->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(edit, text);
        }
        FakeClock::drainEvents();
    }
    AppInputField *field(const QString &key) const
    {
        return form->findChild<AppInputField *>(QStringLiteral("count_") + key);
    }
    std::optional<Decimal> press(const char *button)
    {
        tap(form->findChild<AppButton *>(QString::fromLatin1(button)));
        // A cancelled form and an unfinished task both come back as nullopt; this expectation
        // tells them apart.
        EXPECT_TRUE(probe->done());
        return probe->done() ? probe->value() : std::nullopt;
    }

    std::unique_ptr<TaskProbe<std::optional<Decimal>>> probe;
    CashInputForm *form = nullptr;
};

TEST_F(CashInputFormTest, TheCountsAddUpExactlyAndOkHandsTheTotalBack)
{
    struct Case {
        const char *name;
        std::map<QString, QString> counts;
        Decimal total;
        const char *shown;
    };
    std::map<QString, QString> onePieceEach;
    for (const CashDenomination &denomination : CashDenominations::all())
        onePieceEach[QString::fromLatin1(denomination.key)] = QStringLiteral("1");
    // Decimal takes the digits and the number of places, so Decimal(6520, 2) is 65.20: 3 x 20 + 5
    // + 4 x 0.05. One piece of each of the eleven denominations makes 188.85.
    const QList<Case> cases{
        {"one piece of each", onePieceEach, Decimal(18885, 2), "$188.85"},
        {"three 20s, a 5 and four 0.05s",
         {{"twentyDollar", "3"}, {"fiveDollar", "1"}, {"fiveCent", "4"}}, Decimal(6520, 2), "$65.20"},
        {"two 20s, three 0.05s and a 1",
         {{"twentyDollar", "2"}, {"fiveCent", "3"}, {"oneDollar", "1"}}, Decimal(4115, 2), "$41.15"},
        {"three 0.05s", {{"fiveCent", "3"}}, Decimal(15, 2), "$0.15"},
        {"ten 0.1s", {{"tenCent", "10"}}, Decimal(100, 2), "$1.00"},
        // The point and the sign are refused as keys: 15 tens and 2 fives.
        {"a point and a sign", {{"tenDollar", "1.5"}, {"fiveDollar", "-2"}}, Decimal(16000, 2), "$160.00"},
        {"letters", {{"twentyDollar", "abc"}, {"oneDollar", "2"}}, Decimal(200, 2), "$2.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the form SetUp opened; the later ones find the pointer cleared and
        // open their own.
        if (!form) {
            probe = std::make_unique<TaskProbe<std::optional<Decimal>>>(CashInputForm::show());
            FakeClock::drainEvents();
            form = window.findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
            ASSERT_NE(form, nullptr);
        }
        // Each opening starts from nothing.
        EXPECT_EQ(form->totalText()->text(), QStringLiteral("$0.00"));
        for (const CashDenomination &denomination : CashDenominations::all())
            EXPECT_EQ(field(QString::fromLatin1(denomination.key))->text(), QString());
        type(c.counts);
        EXPECT_EQ(form->total(), c.total);
        EXPECT_EQ(form->totalText()->text(), QString::fromLatin1(c.shown));
        const std::optional<Decimal> answer = press("ok");
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.total);
        // Comparing the texts also pins the number of places, so ten 0.1s must come back as 1.00
        // and not as 1.
        EXPECT_EQ(answer->toString(), c.total.toString()) << "stored at two places";
        // Cleared before the events are drained, as the closed form may be destroyed there. The
        // null also tells the next round to open a new one.
        form = nullptr;
        FakeClock::drainEvents();
    }
}

TEST_F(CashInputFormTest, TextThatIsNoWholeCountCountsNothing)
{
    type({{"fiveDollar", "2"}});
    // Written past the validator, as pasted or set text may be.
    for (const char *text : {"1.5", "-2", "abc", "2e1", " 3", "１"}) {
        SCOPED_TRACE(text);
        field(QStringLiteral("hundredDollar"))->edit()->setText(QString::fromUtf8(text));
        EXPECT_EQ(form->total(), Decimal(1000, 2));
    }
    EXPECT_EQ(CashDenominations::countOf(QStringLiteral("12")), 12);
    EXPECT_EQ(CashDenominations::countOf(QStringLiteral("007")), 7);
    EXPECT_EQ(CashDenominations::countOf(QString()), 0);
}

TEST_F(CashInputFormTest, CancelHandsNothingBackAndOnlyANonZeroTotalIsWritten)
{
    type({{"fiftyDollar", "3"}});
    EXPECT_EQ(press("cancel"), std::nullopt);
    // Zero is treated like no answer, so nothing is written for it. Other amounts are padded to
    // two places: Decimal(123, 1) is 12.3 and becomes 12.30.
    struct Case {
        std::optional<Decimal> answer;
        std::optional<QString> written;
    };
    for (const Case &c : {Case{std::nullopt, std::nullopt}, Case{Decimal(0, 2), std::nullopt},
                          Case{Decimal(123, 1), QStringLiteral("12.30")},
                          Case{Decimal(6520, 2), QStringLiteral("65.20")}})
        EXPECT_EQ(CashInputForm::amountText(c.answer), c.written);
}

TEST_F(CashInputFormTest, TheGridListsTheCoinsDownTheColumnsWithTheirMoneyTexts)
{
    // Row by row as the cashier reads them; the fourth row's last cell is empty.
    const QList<QStringList> rows{{"fiveCent", "oneDollar", "twentyDollar"},
                                  {"tenCent", "twoDollar", "fiftyDollar"},
                                  {"twentyCent", "fiveDollar", "hundredDollar"},
                                  {"fiftyCent", "tenDollar"}};
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            const QWidget *cell = field(rows[row][column]);
            ASSERT_NE(cell, nullptr) << qPrintable(rows[row][column]);
            // Positions are mapped to the form because a cell's own position is relative to its
            // direct parent.
            const QPoint at = cell->mapTo(form, QPoint(0, 0));
            if (column > 0) {
                const QPoint left = field(rows[row][column - 1])->mapTo(form, QPoint(0, 0));
                EXPECT_EQ(at.y(), left.y());
                EXPECT_GT(at.x(), left.x());
            }
            if (row > 0) {
                const QPoint above = field(rows[row - 1][column])->mapTo(form, QPoint(0, 0));
                EXPECT_EQ(at.x(), above.x());
                EXPECT_GT(at.y(), above.y());
            }
        }
    QStringList values;
    // The running total also starts with a dollar sign, so it is left out by identity. The list
    // comparison relies on the order in which findChildren returns the labels.
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->text().startsWith(QLatin1Char('$')) && label != form->totalText())
            values.append(label->text());
    EXPECT_EQ(values, (QStringList{"$0.05", "$0.10", "$0.20", "$0.50", "$1.00", "$2.00", "$5.00",
                                   "$10.00", "$20.00", "$50.00", "$100.00"}));
}

TEST_F(CashInputFormTest, OnTheStripsKeyboardTheFormKeepsItsFieldsAboveIt)
{
    // SetUp opened its form before the keyboard setting was on, so that one is closed and another
    // opened once the keyboards are registered and enabled.
    press("cancel");
    QivNumberKeyboard::registerKeyboards();
    NumberAlphaKeyboard::registerKeyboards();
    configXService().customKeyboardEnabled = true;
    probe = std::make_unique<TaskProbe<std::optional<Decimal>>>(CashInputForm::show());
    FakeClock::drainEvents();
    form = window.findChild<CashInputForm *>(QStringLiteral("CashInputForm"));
    ASSERT_NE(form, nullptr);
    AppInputField *twenties = field(QStringLiteral("twentyDollar"));
    EXPECT_EQ(twenties->kind(), InputFields::customNumber);
    EXPECT_EQ(form->bottomInset(), 0);
    twenties->edit()->setFocus(Qt::MouseFocusReason);
    FakeClock::drainEvents();
    auto *keyboards = CustomKeyboards::instance();
    ASSERT_NE(keyboards->strip(), nullptr);
    EXPECT_GT(keyboards->inset(), 0);
    EXPECT_EQ(form->bottomInset(), keyboards->inset());
    // The keys 3 and 00 leave 300 in the twenties field, and 300 x 20 is the 6000.00 expected
    // below.
    for (const char *name : {"3", "00"}) {
        const QWidget *keyboard = keyboards->keyboard();
        for (KeyboardKey *key : keyboard->findChildren<KeyboardKey *>(QString::fromLatin1(name)))
            if (key->isVisibleTo(keyboard->window()))
                QTest::mouseClick(key, Qt::LeftButton);
    }
    FakeClock::drainEvents();
    EXPECT_EQ(form->total(), Decimal(600000, 2));
    keyboards->closeStrip();
    EXPECT_EQ(form->bottomInset(), 0);
}

} // namespace cash_input_form_test
} // namespace
