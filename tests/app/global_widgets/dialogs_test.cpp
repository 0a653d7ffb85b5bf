/*
 * Opens each kind of dialog, sheet, toast and snack bar in a test window, acts on it as a user
 * would and checks both the overlay and the answer its task delivers. A dialog call returns a
 * coroutine task that stays pending while the overlay is open, so the test body keeps control and
 * a probe tells when the task has finished and with what. An empty answer stands for closing
 * without a choice, which is different from a false answer. Events are drained after opening or
 * closing wherever a check depends on finished layout or delivery.
 */
#include "widget_window_test.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include "utils/text_tables.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace dialogs_test {

// The helpers are public because the bottom sheet cases call them through a DialogsTest reference
// from lambdas inside a test body. That body belongs to a derived class, which could not reach
// protected members through a reference to its base.
class DialogsTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // A process-wide setting. At 0 a sheet stands at its final place once events are drained,
        // which the geometry, drag and pixel checks rely on. It is set before the base fixture
        // starts and put back to 250 only after that has finished.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
    }
    void TearDown() override
    {
        WidgetWindowTest::TearDown();
        AppDialog::setSheetAnimationMs(250);
    }
    AppButton *button(const QString &name) const
    {
        return top() ? top()->findChild<AppButton *>(name) : nullptr;
    }
    // All choice buttons share one object name. Tests index this list in the order the choices
    // were offered, so a dialog has to create its buttons in that order.
    QList<AppButton *> choices() const
    {
        return top() ? top()->findChildren<AppButton *>(QStringLiteral("choice")) : QList<AppButton *>{};
    }
    void tapOutside()
    {
        ASSERT_NE(top(), nullptr);
        // The point (3, 3) counts from the corner of the overlay entry, not of the window, and
        // must lie beside the dialog's panel for the tap to count as outside.
        QTest::mouseClick(top(), Qt::LeftButton, {}, QPoint(3, 3));
        FakeClock::drainEvents();
    }
};

TEST_F(DialogsTest, ConfirmAnswersWhileTheLoopKeepsRunning)
{
    struct Case {
        const char *name;
        ConfirmDialogTexts texts;
        const char *pressed;
        bool answer;
        QString cancelLabel;
        QString confirmLabel;
    };
    const Case cases[] = {
        {"yes", {}, "confirm", true, Texts::lookup(QStringLiteral("no")),
         Texts::lookup(QStringLiteral("yes"))},
        {"no", {}, "cancel", false, Texts::lookup(QStringLiteral("no")),
         Texts::lookup(QStringLiteral("yes"))},
        // Only confirmText given: cancel keeps "no" and still answers false.
        {"only confirm text", {.confirmText = QStringLiteral("Delete")}, "cancel", false,
         Texts::lookup(QStringLiteral("no")), QStringLiteral("Delete")},
        {"both texts", {.title = QStringLiteral("Void"), .confirmText = QStringLiteral("Void it"),
                        .cancelText = QStringLiteral("Keep")},
         "confirm", true, QStringLiteral("Keep"), QStringLiteral("Void it")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        ClockTimer ticker;
        // Each tick starts the timer again for the next one, so 1000 ms of fake time make exactly
        // 10 ticks. They can only arrive if the open dialog does not block the caller.
        std::function<void()> tick = [&] {
            ++ticks;
            ticker.start(100, tick);
        };
        ticker.start(100, tick);

        TaskProbe<std::optional<bool>> dialog(
            AppDialog::showConfirmDialog(QStringLiteral("Sure?"), c.texts));
        clock->advance(1000);
        FakeClock::drainEvents();
        EXPECT_EQ(ticks, 10);
        EXPECT_FALSE(dialog.done());

        ASSERT_NE(button(QStringLiteral("cancel")), nullptr);
        EXPECT_EQ(button(QStringLiteral("cancel"))->text(), c.cancelLabel);
        EXPECT_EQ(button(QStringLiteral("cancel"))->kind(), Buttons::secondary);
        EXPECT_EQ(button(QStringLiteral("confirm"))->text(), c.confirmLabel);
        EXPECT_EQ(button(QStringLiteral("confirm"))->kind(), Buttons::primary);
        // Cancel stands left of confirm.
        EXPECT_LT(button(QStringLiteral("cancel"))->x(), button(QStringLiteral("confirm"))->x());
        auto *title = top()->findChild<QLabel *>(QStringLiteral("title"));
        // The title label exists only when a title was given; an empty one must not leave a blank
        // label behind.
        EXPECT_EQ(title != nullptr, !c.texts.title.isEmpty());

        tap(button(QString::fromLatin1(c.pressed)));
        ASSERT_TRUE(dialog.done());
        // Cancel answers with a present false, not with an empty optional.
        EXPECT_EQ(dialog.value(), std::optional<bool>(c.answer));
        EXPECT_EQ(window.overlays()->count(), 0);
        ticker.stop();
    }
}

TEST_F(DialogsTest, ConfirmButtonsAreNarrowOnAPhone)
{
    const std::pair<QSize, int> cases[] = {
        {QSize(390, 844), 80},
        {QSize(1280, 800), qRound(1280.0 / 1280 * 140)},
    };
    for (const auto &[size, width] : cases) {
        // Resized and drained before the dialog opens, so that its width is worked out for the new
        // window. The expected value reads the screen units afterwards for the same reason.
        window.resize(size);
        FakeClock::drainEvents();
        TaskProbe<std::optional<bool>> dialog(AppDialog::showConfirmDialog(QStringLiteral("Sure?")));
        ASSERT_NE(button(QStringLiteral("confirm")), nullptr);
        EXPECT_EQ(button(QStringLiteral("confirm"))->width(),
                  size.width() < 600 ? 80 : qRound(ScreenUnits::w(140)))
            << size.width();
        EXPECT_EQ(button(QStringLiteral("cancel"))->width(), button(QStringLiteral("confirm"))->width());
        Q_UNUSED(width);
        window.overlays()->closeAll();
        FakeClock::drainEvents();
    }
}

// Opens the dialog named by kind and tells whether it closed with a value, giving differently
// typed answers one common result. A message has no answer and so always gives false. Any name not
// matched above the end opens the bottom sheet. The reference to kind may be read only before the
// first co_await: callers pass a temporary string that is gone when the coroutine resumes.
QCoro::Task<bool> openDialog(const QString &kind)
{
    if (kind == QLatin1String("message")) {
        co_await AppDialog::showMessageDialog(QStringLiteral("m"));
        co_return false;
    }
    if (kind == QLatin1String("confirm"))
        co_return (co_await AppDialog::showConfirmDialog(QStringLiteral("m"))).has_value();
    if (kind == QLatin1String("select")) {
        DialogChoices choices{{QVariant(1), QStringLiteral("One")}};
        co_return (co_await AppDialog::showSelectDialog(QStringLiteral("t"), choices)).has_value();
    }
    if (kind == QLatin1String("show"))
        co_return (co_await AppDialog::show(new QLabel(QStringLiteral("content")))).has_value();
    if (kind == QLatin1String("system"))
        co_return (co_await AppDialog::showSystemDialog(new QLabel(QStringLiteral("content")),
                                                        Qt::white))
            .has_value();
    if (kind == QLatin1String("bottomView"))
        co_return (co_await AppDialog::showBottomViewDialog(new QLabel(QStringLiteral("content"))))
            .has_value();
    DialogChoices choices{{QVariant(1), QStringLiteral("One")}};
    co_return (co_await AppDialog::showBottomSheetDialog(choices, QStringLiteral("t"))).has_value();
}

TEST_F(DialogsTest, TheIndicatorGoesFirstAndATapOutsideClosesOnlyWhereAllowed)
{
    // The flag says whether a tap outside closes the kind. Those asking for a decision or holding
    // plain content stay open; the list and the two sheets close.
    const std::pair<const char *, bool> cases[] = {
        {"message", false}, {"confirm", false}, {"show", false},      {"system", false},
        {"select", true},   {"bottomView", true}, {"bottomSheet", true},
    };
    for (const auto &[kind, closes] : cases) {
        SCOPED_TRACE(kind);
        AppLoading::show(QStringLiteral("loading"));
        TaskProbe<bool> dialog(openDialog(QString::fromLatin1(kind)));
        // Checked before any events run: opening the dialog must itself take the loading indicator
        // away, not some later event.
        EXPECT_FALSE(AppLoading::isShowing());
        FakeClock::drainEvents();
        ASSERT_EQ(window.overlays()->count(), 1);
        tapOutside();
        EXPECT_EQ(dialog.done(), closes);
        if (closes) {
            // The dialog is finished but has no value, so openDialog returned false.
            EXPECT_FALSE(dialog.value()) << "closed with nothing";
        }
        // Ends the kinds that ignored the tap, so that every task completes before its probe goes
        // and the next kind starts with no overlay.
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        EXPECT_TRUE(dialog.done());
    }
}

TEST_F(DialogsTest, SelectGivesTheChosenKeyWithItsLabel)
{
    // The first key is a null QVariant and still a real choice. Picking it must give a present
    // answer with a null key, so that the caller can tell "All stores" from a closed dialog.
    const DialogChoices offered{{QVariant(), QStringLiteral("All stores")},
                                {QVariant(QStringLiteral("S1")), QStringLiteral("Main street")},
                                {QVariant(7), QStringLiteral("Harbour")}};
    for (qsizetype pick = 0; pick < offered.size(); ++pick) {
        TaskProbe<std::optional<DialogChoice>> dialog(
            AppDialog::showSelectDialog(QStringLiteral("Store"), offered));
        // No events are drained first, so the buttons must already exist when the task first
        // suspends.
        const QList<AppButton *> buttons = choices();
        ASSERT_EQ(buttons.size(), offered.size());
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), offered[i].second);
            // A null key marks the entry shown in the primary style; entries with a key are
            // secondary.
            EXPECT_EQ(buttons[i]->kind(), offered[i].first.isNull() ? Buttons::primary : Buttons::secondary);
        }
        tap(buttons[pick]);
        ASSERT_TRUE(dialog.done());
        ASSERT_TRUE(dialog.value().has_value()) << pick;
        EXPECT_EQ(dialog.value()->first.isNull(), offered[pick].first.isNull());
        EXPECT_EQ(dialog.value()->first, offered[pick].first);
        EXPECT_EQ(dialog.value()->second, offered[pick].second);
    }
}

TEST_F(DialogsTest, SelectListSpaceAndScrolling)
{
    struct Case {
        const char *name;
        QString title;
        int count;
        bool scrolls;
    };
    const Case cases[] = {
        {"titled, short", QStringLiteral("Pick"), 3, false},
        {"untitled, short", QString(), 3, false},
        {"many", QStringLiteral("Pick"), 30, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogChoices offered;
        for (int i = 0; i < c.count; ++i)
            offered.append({QVariant(i), QStringLiteral("Choice %1").arg(i)});
        TaskProbe<std::optional<DialogChoice>> dialog(AppDialog::showSelectDialog(c.title, offered));
        // Button positions and the scroll range are right only after layout has run.
        FakeClock::drainEvents();
        auto *scroll = top()->findChild<QScrollArea *>(QStringLiteral("choiceScroll"));
        ASSERT_NE(scroll, nullptr);
        const QList<AppButton *> buttons = choices();
        ASSERT_FALSE(buttons.isEmpty());
        const int above = buttons.first()->y();
        EXPECT_EQ(above, c.title.isEmpty() ? 0 : qRound(ScreenUnits::h(32)));
        // The list may take up to 65 percent of the window height: in a window 800 high that is
        // 520 pixels, beyond which it has to scroll.
        EXPECT_LE(scroll->height(), qFloor(window.height() * 0.65));
        // A scroll bar maximum above 0 means that the content is taller than the visible part, as
        // with 30 choices but not with 3.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls);
        window.overlays()->closeAll();
        FakeClock::drainEvents();
    }
}

TEST_F(DialogsTest, BottomSheetChoicesMarksAndDrag)
{
    const DialogChoices offered{{QVariant(), QStringLiteral("None")},
                                {QVariant(QStringLiteral("cash")), QStringLiteral("Cash")}};
    struct Case {
        const char *name;
        std::function<void(DialogsTest &)> act;
        // Unlike the select dialog, the sheet returns only the key, so picking the null choice
        // gives the same empty answer as closing it.
        std::optional<QVariant> answer;
    };
    const Case cases[] = {
        {"keyed choice", [](DialogsTest &t) { t.tap(t.choices().value(1)); },
         QVariant(QStringLiteral("cash"))},
        {"null choice", [](DialogsTest &t) { t.tap(t.choices().value(0)); }, std::nullopt},
        {"close mark",
         [](DialogsTest &t) { t.tap(t.top()->findChild<QWidget *>(QStringLiteral("sheetClose"))); },
         std::nullopt},
        {"drag down",
         [](DialogsTest &t) {
             auto *sheet = t.top()->findChild<QWidget *>(QStringLiteral("sheet"));
             // The drag runs from y 10 to y 200, 190 pixels down, in the sheet's own coordinates.
             QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(20, 10));
             // A move during a drag names no button as its cause but lists the left one as held.
             // Without the held button the sheet could take it for plain hovering.
             QMouseEvent move(QEvent::MouseMove, QPointF(20, 200), sheet->mapToGlobal(QPointF(20, 200)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(sheet, &move);
             QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(20, 200));
             FakeClock::drainEvents();
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskProbe<std::optional<QVariant>> sheet(
            AppDialog::showBottomSheetDialog(offered, QStringLiteral("Tender")));
        FakeClock::drainEvents();
        auto *panel = top()->findChild<QWidget *>(QStringLiteral("sheet"));
        ASSERT_NE(panel, nullptr);
        // Risen to the bottom edge.
        EXPECT_EQ(panel->geometry().bottom(), window.height() - 1);
        EXPECT_EQ(choices().value(0)->kind(), Buttons::primary);
        EXPECT_EQ(choices().value(1)->kind(), Buttons::secondary);
        c.act(*this);
        // Finished even where the answer is empty: each of the four ways has to end the task, not
        // just hide the sheet.
        ASSERT_TRUE(sheet.done());
        EXPECT_EQ(sheet.value(), c.answer);
        EXPECT_EQ(window.overlays()->count(), 0);
    }
}

// A sheet takes the theme's dialog colour, as the other dialogs do: a white
// sheet on the dark theme hid its light texts.
TEST_F(DialogsTest, TheBottomSheetIsPaintedInTheThemesDialogColour)
{
    for (const char *theme : {"blue", "dark"}) {
        SCOPED_TRACE(theme);
        // Applied before the sheet opens, so this covers the colour a sheet starts with, not a
        // switch while it is open.
        AppTheme::apply(QString::fromLatin1(theme));
        TaskProbe<std::optional<QVariant>> sheet(AppDialog::showBottomSheetDialog(
            {{QVariant(1), QStringLiteral("Cash")}}, QStringLiteral("Tender")));
        FakeClock::drainEvents();
        auto *panel = top()->findChild<QWidget *>(QStringLiteral("sheet"));
        ASSERT_NE(panel, nullptr);
        const QImage drawn = panel->grab().toImage();
        // Samples the middle of the strip 3 pixels above the lower edge, which must stay free of
        // buttons for the check to hold. Size and position both come from the grabbed image, so a
        // scaled display does not shift the spot. rgb() leaves the alpha value out of the
        // comparison.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() - 3).rgb(),
                  AppTheme::current().dialogBackground.rgb());
        window.overlays()->closeAll();
        FakeClock::drainEvents();
    }
    // The loop ends on the dark theme, which is shared by the whole process.
    AppTheme::apply(QStringLiteral("blue"));
}

TEST_F(DialogsTest, BottomViewHeaderChoices)
{
    struct Case {
        const char *name;
        BottomViewOptions options;
        bool check;
        bool close;
    };
    // The close mark can be left out alone, but leaving out the header removes both marks with it.
    const Case cases[] = {
        {"default", {}, true, true},
        {"without close", {.showCloseButton = false}, true, false},
        {"without header", {.showHeader = false}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *content = new QLabel(QStringLiteral("body"));
        content->setObjectName(QStringLiteral("body"));
        TaskProbe<std::optional<bool>> sheet(AppDialog::showBottomViewDialog(content, c.options));
        FakeClock::drainEvents();
        EXPECT_NE(top()->findChild<QLabel *>(QStringLiteral("body")), nullptr);
        auto *check = top()->findChild<QWidget *>(QStringLiteral("sheetCheck"));
        auto *close = top()->findChild<QWidget *>(QStringLiteral("sheetClose"));
        EXPECT_EQ(check != nullptr, c.check);
        EXPECT_EQ(close != nullptr, c.close);
        EXPECT_EQ(top()->findChild<QWidget *>(QStringLiteral("sheetHeader")) != nullptr,
                  c.options.showHeader);
        // The check mark answers true. Without a header there is no mark to tap, so the view is
        // closed from outside and answers with nothing.
        if (check) {
            tap(check);
            ASSERT_TRUE(sheet.done());
            EXPECT_EQ(sheet.value(), std::optional<bool>(true));
        } else {
            window.overlays()->closeAll();
            FakeClock::drainEvents();
            ASSERT_TRUE(sheet.done());
            EXPECT_EQ(sheet.value(), std::nullopt);
        }
    }
}

// Gives the message dialog's task, which has no result, a bool that a TaskProbe<bool> can hold.
// The text is taken by value so that the coroutine owns it.
QCoro::Task<bool> messageClosed(QString message)
{
    co_await AppDialog::showMessageDialog(std::move(message));
    co_return true;
}

TEST_F(DialogsTest, AContentClosesItsOwnDialogEvenUnderAnother)
{
    auto *content = new QLabel(QStringLiteral("amount"));
    TaskProbe<std::optional<int>> first(AppDialog::showFor<int>(content));
    TaskProbe<bool> second(messageClosed(QStringLiteral("above")));
    ASSERT_EQ(window.overlays()->count(), 2);

    // The handle is found through the content widget, not through the stacking order, so 42
    // reaches the lower dialog while the message above it stays open.
    DialogHandle::of(content).close(42);
    FakeClock::drainEvents();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.value(), std::optional<int>(42));
    EXPECT_FALSE(second.done());
    EXPECT_EQ(top()->objectName(), QStringLiteral("messageDialog"));

    // A value of another type, or a handle of a closed dialog, gives nothing.
    auto *other = new QLabel(QStringLiteral("other"));
    TaskProbe<std::optional<int>> third(AppDialog::showFor<int>(other));
    // Taken while the dialog is open, since the later calls need a handle that outlasts it.
    const DialogHandle handle = DialogHandle::of(other);
    // A string where an int is expected still closes the dialog; only the answer is lost.
    handle.close(QStringLiteral("text"));
    FakeClock::drainEvents();
    ASSERT_TRUE(third.done());
    EXPECT_EQ(third.value(), std::nullopt);
    EXPECT_FALSE(handle.isOpen());
    handle.close(1);
    // The late close(1) must not fall through to the dialog that is now on top.
    EXPECT_FALSE(second.done());
}

TEST_F(DialogsTest, TheNavigatorsBackStepClosesTheTopDialogWithNothing)
{
    TaskProbe<std::optional<bool>> dialog(AppDialog::showConfirmDialog(QStringLiteral("Sure?")));
    ASSERT_TRUE(window.navigator());
    window.navigator()->back();
    FakeClock::drainEvents();
    ASSERT_TRUE(dialog.done());
    // Stepping back gives an empty answer, whereas the cancel button gives false.
    EXPECT_EQ(dialog.value(), std::nullopt);
}

QCoro::Task<bool> toastShown(QString message, std::optional<qint64> durationMs)
{
    co_await AppDialog::showToast(std::move(message), durationMs);
    co_return true;
}

TEST_F(DialogsTest, ToastsKeepTheirOwnDuration)
{
    // No duration means 3000 ms. The 1500 and 8000 cases show that a given time is neither raised
    // to that default nor capped by it.
    const std::pair<std::optional<qint64>, qint64> cases[] = {{std::nullopt, 3000}, {1500, 1500}, {8000, 8000}};
    for (const auto &[duration, lasts] : cases) {
        // An indicator is already up, so the toast has to replace its text and still end on its
        // own time.
        AppLoading::show();
        TaskProbe<bool> toast(toastShown(QStringLiteral("page 2"), duration));
        // The task is finished while the toast is still visible: awaiting a toast does not wait
        // for it to disappear.
        EXPECT_TRUE(toast.done());
        ASSERT_TRUE(AppLoading::isShowing());
        auto *text = AppLoading::current()->findChild<QLabel *>(QStringLiteral("loadingText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("page 2"));
        // Stops one millisecond short and then takes the last one. For 1500 the toast is up at
        // 1499 and gone at 1500.
        clock->advance(lasts - 1);
        EXPECT_TRUE(AppLoading::isShowing()) << lasts;
        clock->advance(1);
        FakeClock::drainEvents();
        EXPECT_FALSE(AppLoading::isShowing()) << lasts;
    }
}

TEST_F(DialogsTest, SnackBarsAtTheTopInTheirAccent)
{
    struct Case {
        const char *name;
        // Kept as a function so that each bar opens only when its own case runs, not while the
        // table is built.
        std::function<void()> show;
        QString title;
        QColor colour;
    };
    // The error bar takes just a message and brings its own fixed title; the warning bar is given
    // both.
    const Case cases[] = {
        {"error", [] { SnackBarTips::showErrorSnackBar(QStringLiteral("Camera 2 replay")); },
         QStringLiteral("CCTV"), AppColorStyle::accentDanger()},
        {"warning",
         [] { SnackBarTips::showWarningSnackBar(QStringLiteral("Cash"), QStringLiteral("Count again")); },
         QStringLiteral("Cash"), AppColorStyle::accentWarning()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        OverlayEntry *bar = top();
        ASSERT_NE(bar, nullptr);
        // A bar is an overlay entry like a dialog, which is why top() finds it, but it must not
        // block the window below.
        EXPECT_FALSE(bar->isModal());
        auto *title = bar->findChild<QLabel *>(QStringLiteral("snackBarTitle"));
        auto *message = bar->findChild<QLabel *>(QStringLiteral("snackBarMessage"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(title->text(), c.title);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(message->palette().color(QPalette::WindowText), c.colour);
        // Within the top quarter: in a window 800 high, y has to be below 200. The same limit is
        // worked out again after the resize, where 834 gives 208.
        EXPECT_LT(bar->y(), window.height() / 4);
        // It stays at the top after the window changes size.
        window.resize(1194, 834);
        FakeClock::drainEvents();
        EXPECT_LT(bar->y(), window.height() / 4);
        clock->advance(3000);
        FakeClock::drainEvents();
        EXPECT_EQ(window.overlays()->count(), 0);
        // Puts the size back so that the next bar does not open in a window already at 1194x834,
        // where the resize above would change nothing.
        window.resize(1280, 800);
    }
}

} // namespace dialogs_test
} // namespace
