#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/input/text_input_form.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace form_dialogs_test {

using FormDialogsTest = WidgetWindowTest;

TEST_F(FormDialogsTest, FormBoxSizeDividerAndScrollingBody)
{
    struct Case {
        const char *name;
        AppDialogFormSettings settings;
        int bodyHeight;
        QSize size;
        bool divider;
        bool scrolls;
    };
    const Case cases[] = {
        {"defaults", {}, 50, QSize(qRound(ScreenUnits::w(620)), qRound(ScreenUnits::h(400))), true, false},
        {"no divider", {.hideDivider = true}, 50,
         QSize(qRound(ScreenUnits::w(620)), qRound(ScreenUnits::h(400))), false, false},
        {"tall body", {.width = 300, .height = 200}, 900, QSize(300, 200), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *header = new QLabel(QStringLiteral("Head"));
        auto *body = new QWidget;
        body->setMinimumHeight(c.bodyHeight);
        auto *footer = new QLabel(QStringLiteral("Foot"));
        AppDialogForm form(header, body, footer, c.settings);
        form.show();
        FakeClock::drainEvents();
        EXPECT_EQ(form.size(), c.size);
        EXPECT_EQ(form.divider() != nullptr, c.divider);
        EXPECT_EQ(form.bodyArea()->verticalScrollBar()->maximum() > 0, c.scrolls);
        // Header and footer stay inside the box, whatever the body.
        EXPECT_GE(header->y(), 0);
        EXPECT_LE(footer->geometry().bottom(), form.height());
        EXPECT_GT(footer->y(), header->geometry().bottom());
    }
}

QCoro::Task<bool> answerWith(bool answer)
{
    co_return answer;
}

TEST_F(FormDialogsTest, InputDialogClosesOnlyWhenTheCheckAgrees)
{
    struct Case {
        const char *name;
        bool answer;
        bool byEnter;
    };
    const Case cases[] = {
        {"refused by Enter", false, true},
        {"refused by ok", false, false},
        {"accepted by Enter", true, true},
        {"accepted by ok", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList checked;
        const bool answer = c.answer;
        auto *form = new InputDialogForm(QStringLiteral("plu"), [&checked, answer](QString text) {
            checked.append(text);
            return answerWith(answer);
        });
        TaskProbe<std::any> dialog(AppDialog::show(form));
        FakeClock::drainEvents();
        QLineEdit *edit = form->field()->edit();
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("4006381"));
        if (c.byEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            tap(form->findChild<AppButton *>(QStringLiteral("ok")));
        FakeClock::drainEvents();
        EXPECT_EQ(checked, QStringList{QStringLiteral("4006381")});
        EXPECT_EQ(dialog.done(), c.answer);
        if (!c.answer) {
            EXPECT_EQ(edit->text(), QStringLiteral("4006381"));
            window.overlays()->closeAll();
            FakeClock::drainEvents();
        }
        ASSERT_TRUE(dialog.done());
        EXPECT_FALSE(dialog.value().has_value());
    }
}

TEST_F(FormDialogsTest, InputDialogCancelNeverAsksTheCheck)
{
    int checks = 0;
    auto *form = new InputDialogForm(QStringLiteral("plu"), [&checks](QString) {
        ++checks;
        return answerWith(true);
    });
    TaskProbe<std::any> dialog(AppDialog::show(form));
    QTest::keyClicks(form->field()->edit(), QStringLiteral("12"));
    tap(form->findChild<AppButton *>(QStringLiteral("cancel")));
    ASSERT_TRUE(dialog.done());
    EXPECT_EQ(checks, 0);
}

TEST(EmailAddressTest, AcceptsSingleAddressesOnly)
{
    const std::pair<const char *, bool> cases[] = {
        {"anna@example.com", true},
        {"first.last+tag@mail.example.co.uk", true},
        {"o'neil@shop.de", true},
        {"x@localhost", true},
        {"user@[192.168.1.20]", true},
        {"\"two words\"@example.com", true},
        {"abc", false},
        {"", false},
        {"@example.com", false},
        {"anna@", false},
        {"anna@@example.com", false},
        {"anna@example..com", false},
        {".anna@example.com", false},
        {"anna.@example.com", false},
        {"anna@-example.com", false},
        {"anna@example.com, bob@example.com", false},
        {"anna @example.com", false},
        {"anna@[300.1.1.1]", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isValidEmailAddress(QString::fromUtf8(text)), valid) << text;

    const QString local = QString(64, QLatin1Char('a'));
    const QString label = QString(60, QLatin1Char('b'));
    QString longest = local + QLatin1Char('@');
    while (longest.size() + label.size() + 1 < 254)
        longest += label + QLatin1Char('.');
    longest += QString(254 - longest.size(), QLatin1Char('c'));
    ASSERT_EQ(longest.size(), 254);
    EXPECT_TRUE(isValidEmailAddress(longest));
    EXPECT_FALSE(isValidEmailAddress(longest + QLatin1Char('c')));
}

TEST_F(FormDialogsTest, EmailDialogReturnsOnlyAValidAddress)
{
    auto *widget = new EmailDialogWidget(QStringLiteral("abc"));
    TaskProbe<std::optional<QString>> dialog(AppDialog::showFor<QString>(widget));
    QLineEdit *edit = widget->field()->edit();
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->placeholderText(), Texts::lookup(QStringLiteral("email_address")));

    tap(widget->findChild<AppButton *>(QStringLiteral("ok")));
    EXPECT_FALSE(dialog.done());
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->objectName(), QStringLiteral("messageDialog"));
    auto *message = top()->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), Texts::lookup(QStringLiteral("email_validate_error")));
    tap(top()->findChild<AppButton *>(QStringLiteral("confirm")));
    EXPECT_EQ(window.overlays()->count(), 1);

    edit->setText(QStringLiteral("abc@example.com"));
    tap(widget->findChild<AppButton *>(QStringLiteral("ok")));
    ASSERT_TRUE(dialog.done());
    EXPECT_EQ(dialog.value(), std::optional<QString>(QStringLiteral("abc@example.com")));

    auto *cancelled = new EmailDialogWidget(QStringLiteral("abc@example.com"));
    TaskProbe<std::optional<QString>> second(AppDialog::showFor<QString>(cancelled));
    tap(cancelled->findChild<AppButton *>(QStringLiteral("cancel")));
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value(), std::nullopt);
}

TEST_F(FormDialogsTest, TextInputFormGivesBackTheEditOrTheStart)
{
    const std::pair<const char *, const char *> cases[] = {{"ok", "abcd"}, {"cancel", "abc"}};
    for (const auto &[pressed, expected] : cases) {
        SCOPED_TRACE(pressed);
        auto *form = new TextInputForm(QStringLiteral("note"), QStringLiteral("abc"));
        TaskProbe<std::optional<QString>> dialog(AppDialog::showFor<QString>(form));
        EXPECT_EQ(form->edit()->text(), QStringLiteral("abc"));
        form->edit()->setFocus();
        form->edit()->end(false);
        QTest::keyClicks(form->edit(), QStringLiteral("d"));
        EXPECT_EQ(form->edit()->text(), QStringLiteral("abcd"));
        tap(form->findChild<AppButton *>(QString::fromLatin1(pressed)));
        ASSERT_TRUE(dialog.done());
        EXPECT_EQ(dialog.value(), std::optional<QString>(QString::fromLatin1(expected)));
    }
}

} // namespace form_dialogs_test
} // namespace
