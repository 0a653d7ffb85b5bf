/*
 * Drives the date field and the number stepper as a user would, through clicks, keys and the
 * picker overlays, and compares the shown text with what the change callback reports. The date
 * field only reports a picked value and leaves its text alone until the owner passes the value
 * back, whereas the stepper changes its own text at once. Pickers open as overlays of the shared
 * window, so tests drain events after a click and then search the top overlay by object name.
 */
#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"

#include "support/fake_clock.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {
namespace date_field_test {

class DateFieldTest : public WidgetWindowTest {
public:
    // Presses a button of the top overlay by object name. If no overlay is open, the ASSERT ends
    // only this helper and the calling test continues.
    void press(const QString &name)
    {
        ASSERT_NE(top(), nullptr);
        tap(top()->findChild<AppButton *>(name));
    }
};

TEST_F(DateFieldTest, BoxTextsByValueAndTime)
{
    const QDateTime at(QDate(2024, 3, 7), QTime(9, 5));
    // Day and month carry no leading zero while the time does: 7 March at 09:05 reads 7/3/2024
    // 09:05. The time appears only when asked for, even though the value holds one.
    const std::tuple<std::optional<QDateTime>, bool, const char *> cases[] = {
        {std::nullopt, false, ""}, {at, false, "7/3/2024"}, {at, true, "7/3/2024 09:05"}};
    for (const auto &[value, withTime, text] : cases) {
        AppDateField field({.value = value, .withTime = withTime}, &window);
        EXPECT_EQ(field.text(), QLatin1String(text));
        EXPECT_EQ(field.calendarButton(), nullptr);
    }
    AppDateField field({.showCalendarIcon = true}, &window);
    EXPECT_NE(field.calendarButton(), nullptr);
    field.setValue(at);
    EXPECT_EQ(field.text(), QStringLiteral("7/3/2024"));
}

TEST_F(DateFieldTest, PickingReportsTheDayAndTimeOrNothing)
{
    struct Case {
        const char *name;
        bool withTime;
        const char *dayButton;
        // Null where no time step is expected, either because the day was cancelled or because the
        // field takes no time.
        const char *timeButton;
        std::optional<QDateTime> reported;
    };
    const QDate day(2025, 11, 20);
    // Nothing is reported until the last step is confirmed, so cancelling the time also drops the
    // day already chosen. Without a time step the day is reported at midnight.
    const Case cases[] = {
        {"day and time", true, "ok", "ok", QDateTime(day, QTime(14, 30))},
        {"time dismissed", true, "ok", "cancel", std::nullopt},
        {"day dismissed", true, "cancel", nullptr, std::nullopt},
        {"day alone", false, "ok", nullptr, QDateTime(day, QTime(0, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> reported;
        // Counted apart from the value, since a second report of the same value would otherwise go
        // unnoticed. Both variables are declared before the field, whose callback refers to them.
        int reports = 0;
        AppDateField field({.withTime = c.withTime, .showCalendarIcon = true,
                            .onChanged = [&](const QDateTime &value) {
                                reported = value;
                                ++reports;
                            }},
                           &window);
        field.show();
        QTest::mouseClick(field.calendarButton(), Qt::LeftButton);
        FakeClock::drainEvents();
        auto *calendar = top() ? top()->findChild<QCalendarWidget *>(QStringLiteral("datePicker")) : nullptr;
        ASSERT_NE(calendar, nullptr);
        // No value: today on the clock is preselected.
        EXPECT_EQ(calendar->selectedDate(), clock->nowUtc().toLocalTime().date());
        EXPECT_EQ(calendar->minimumDate(), QDate(1700, 1, 1));
        EXPECT_EQ(calendar->maximumDate(), QDate(2101, 1, 1));
        calendar->setSelectedDate(day);
        press(QString::fromLatin1(c.dayButton));
        if (c.timeButton) {
            // Searched for only now, because the time picker follows the confirmed day. It starts
            // at 00:00 as the field has no value.
            auto *time = top() ? top()->findChild<QTimeEdit *>(QStringLiteral("timePicker")) : nullptr;
            ASSERT_NE(time, nullptr);
            EXPECT_EQ(time->time(), QTime(0, 0));
            time->setTime(QTime(14, 30));
            press(QString::fromLatin1(c.timeButton));
        }
        EXPECT_EQ(window.overlays()->count(), 0);
        EXPECT_EQ(reports, c.reported ? 1 : 0);
        EXPECT_EQ(reported, c.reported);
        // The field waits for its owner to pass the new value.
        EXPECT_TRUE(field.text().isEmpty());
    }
}

TEST_F(DateFieldTest, APickerOpensOnTheGivenValue)
{
    AppDateField field({.value = QDateTime(QDate(1999, 12, 31), QTime(8, 0))}, &window);
    field.show();
    // This field has no calendar button, so the click goes to the box itself, which must open the
    // picker too.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, 10));
    FakeClock::drainEvents();
    auto *calendar = top() ? top()->findChild<QCalendarWidget *>(QStringLiteral("datePicker")) : nullptr;
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(1999, 12, 31));
}

TEST_F(DateFieldTest, StepperStepsTypesAndRefuses)
{
    struct Case {
        const char *name;
        QString start;
        QString action; // "-", "+", or keys to type at the end
        QString shown;
        QList<double> reports;
    };
    // A step adds or takes 1 and an empty box counts as 0. Typed minus signs are refused, yet a
    // minus reached by stepping stays and can be extended, so -1 followed by 5 gives -15. Text
    // that is no number, such as a lone point, stays visible but is not reported. In the last case
    // 14 characters take the 5 and refuse the 6, hence a single report.
    const Case cases[] = {
        {"minus from 0", "0", "-", "-1", {-1}},
        {"plus from 2.5", "2.5", "+", "3.5", {3.5}},
        {"plus from empty", "", "+", "1", {1}},
        {"blanks trimmed", " 4 ", "+", "5", {5}},
        {"typed digit", "1", "k:2", "12", {12}},
        {"letters and minus refused", "1", "k:a-b", "1", {}},
        {"a stepped -1 stays editable", "-1", "k:5", "-15", {-15}},
        {"cleared reports 0", "7", "k:\b", "", {0}},
        {"lone point reports nothing", ".", "+", ".", {}},
        {"two points report nothing", "1.", "k:.", "1..", {}},
        {"fifteen characters at most", "12345678901234", "k:56", "123456789012345", {123456789012345.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<double> reports;
        NumberChangeField stepper({.value = c.start, .height = 40, .fieldWidth = 120, .buttonWidth = 40,
                                   .onChanged = [&reports](double value) { reports.append(value); }},
                                  &window);
        stepper.show();
        if (c.action == QLatin1String("-")) {
            QTest::mouseClick(stepper.minusButton(), Qt::LeftButton);
        } else if (c.action == QLatin1String("+")) {
            QTest::mouseClick(stepper.plusButton(), Qt::LeftButton);
        } else {
            stepper.box()->setFocus();
            // Puts the cursor behind the text without selecting it; otherwise typing 2 into "1"
            // could give "21" or replace the 1 instead of giving "12".
            stepper.box()->end(false);
            // Skips the "k:" prefix, which keeps a typed minus apart from a click on the minus
            // button.
            for (const QChar key : c.action.mid(2)) {
                if (key == QLatin1Char('\b'))
                    QTest::keyClick(stepper.box(), Qt::Key_Backspace);
                else
                    QTest::keyClicks(stepper.box(), QString(key));
            }
        }
        EXPECT_EQ(stepper.box()->text(), c.shown);
        // Exact comparison of doubles works here: 3.5 and the fifteen-digit number are both held
        // without rounding.
        EXPECT_EQ(reports, c.reports);
        // One character means a button was clicked, after which the cursor must stand at the end,
        // even if the text did not change.
        if (c.action.size() == 1) {
            EXPECT_EQ(stepper.box()->cursorPosition(), stepper.box()->text().size());
        }
        // A value from the owner replaces whatever was stepped or typed, including text that is no
        // number.
        stepper.setValue(QStringLiteral("9"));
        EXPECT_EQ(stepper.box()->text(), QStringLiteral("9"));
    }
}

} // namespace date_field_test
} // namespace
