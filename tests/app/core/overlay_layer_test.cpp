/*
 * Exercises overlay entries on a shown MainWindow: which input reaches the page beneath, what back
 * closes first, and what an awaiting task gets when its entry ends. The fixture builds the window
 * with two routes and starts on the page that has the button. Tests hand an entry to the overlay
 * layer and watch it through a QPointer, because a finished entry is deleted. Events are drained
 * before results are read, since closing completes through the event loop.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"

#include "common/clock.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
namespace overlay_layer_test {

const Route<> pageRoute{"/page"};
const Route<> secondRoute{"/second"};

// The page's button sits at the top left, clear of any toast.
struct ButtonPage : QWidget {
    // The page is its button's event filter, so key presses are counted on arrival, separately
    // from the clicks they may cause.
    ButtonPage()
    {
        button = new QPushButton(QStringLiteral("press"), this);
        button->setGeometry(10, 10, 120, 40);
        QObject::connect(button, &QPushButton::clicked, this, [this] { ++presses; });
        button->installEventFilter(this);
    }
    // The button's own filters run after the application's.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        // Returning false passes the event on, so a space key still clicks the button after being
        // counted.
        return false;
    }
    QPushButton *button;
    int presses = 0;
    int keys = 0;
};

// The entry is built without a parent and passed straight to open(). Its text doubles as the
// object name.
OverlayEntry *dialog(bool modal, const QString &text)
{
    auto *entry = new OverlayEntry(modal);
    auto *layout = new QVBoxLayout(entry);
    layout->addWidget(new QLabel(text));
    entry->setObjectName(text);
    return entry;
}

class OverlayLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(800, 600);
        std::vector<RouteEntry> routes;
        // The builder records the page it makes in m_page, a plain pointer the fixture does not
        // own. It is set once the route is built, so presses must come after offAll.
        routes.push_back(makeRouteEntry(pageRoute, [this](const NoArguments &) {
            m_page = new ButtonPage;
            return m_page;
        }));
        routes.push_back(makeRouteEntry(secondRoute, [](const NoArguments &) { return new QLabel; }));
        navigator()->setTransitionDuration(0);
        navigator()->setRoutes(std::move(routes));
        navigator()->offAll(pageRoute);
        m_window->show();
        // Clicks go through the native window by position, which needs the window on screen with
        // its widgets laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        // The window goes first, then the events its destruction left behind, and the services
        // last, so late handlers still find them.
        m_window.reset();
        FakeClock::drainEvents();
        ServiceLocator::reset();
    }

    Navigator *navigator() const { return m_window->navigator(); }
    OverlayLayer *overlays() const { return m_window->overlays(); }

    // A press routed by position, as a finger's would be.
    void pressAtButton()
    {
        // The centre is taken in the button's own coordinates, (59, 19) for a 120 by 40 rectangle,
        // then mapped to the window. The click is sent to the window handle, so whatever lies on
        // top at that point receives it.
        const QPoint at = m_page->button->mapTo(m_window.get(), m_page->button->rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
        FakeClock::drainEvents();
    }

    std::unique_ptr<MainWindow> m_window;
    ButtonPage *m_page = nullptr;
};

TEST_F(OverlayLayerTest, AModalEntryHoldsBackInputToThePageBeneath)
{
    struct Case {
        const char *label;
        bool modal;
        int pressesWhileOpen;
        int keysWhileOpen;
    };
    // The toast row expects two presses, one from the mouse click and one from the space key, but
    // a single key, because the filter counts KeyPress and not KeyRelease or mouse events. A modal
    // entry must stop both routes.
    const std::vector<Case> cases = {
        {"modal dialog", true, 0, 0},
        {"toast", false, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A press before opening proves the button works, so a zero later on is the entry's doing
        // and not a leftover of the previous case.
        m_page->presses = 0;
        pressAtButton();
        ASSERT_EQ(m_page->presses, 1);

        QPointer<OverlayEntry> entry = overlays()->open(dialog(c.modal, QStringLiteral("entry")));
        m_page->presses = 0;
        m_page->keys = 0;
        pressAtButton();
        // A key sent straight to the button, as a focus chain would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(m_page->button, &press);
        QApplication::sendEvent(m_page->button, &release);
        FakeClock::drainEvents();
        EXPECT_EQ(m_page->presses, c.pressesWhileOpen);
        EXPECT_EQ(m_page->keys, c.keysWhileOpen);

        entry->finish();
        FakeClock::drainEvents();
        // A null pointer here shows the entry was deleted, and the press that follows shows the
        // page gets its input back.
        EXPECT_TRUE(entry.isNull());
        m_page->presses = 0;
        pressAtButton();
        EXPECT_EQ(m_page->presses, 1);
    }
}

TEST_F(OverlayLayerTest, BackClosesTheTopmostEntryFirstThenTheRoute)
{
    navigator()->pushNamed({QStringLiteral("/second"), {}});
    QPointer<OverlayEntry> lower = overlays()->open(dialog(true, QStringLiteral("lower")));
    // The upper entry is not modal, yet back must still take it before the modal one below.
    QPointer<OverlayEntry> upper = overlays()->open(dialog(false, QStringLiteral("upper")));
    TaskProbe<std::optional<int>> upperResult(awaitResult<int>(upper));
    TaskProbe<std::optional<int>> lowerResult(awaitResult<int>(lower));
    EXPECT_EQ(overlays()->topmost(), upper.data());

    // The value given to back becomes the result of the entry it closes: 2 goes to the upper one
    // while the lower keeps waiting.
    EXPECT_TRUE(navigator()->back(std::any(2)));
    FakeClock::drainEvents();
    ASSERT_TRUE(upperResult.done());
    EXPECT_EQ(upperResult.value(), 2);
    EXPECT_FALSE(lowerResult.done());
    EXPECT_EQ(navigator()->currentRoute(), "/second");

    EXPECT_TRUE(navigator()->back(std::any(1)));
    FakeClock::drainEvents();
    ASSERT_TRUE(lowerResult.done());
    EXPECT_EQ(lowerResult.value(), 1);
    EXPECT_EQ(overlays()->count(), 0);
    EXPECT_EQ(navigator()->currentRoute(), "/second");

    // With no entries left, back pops the route itself.
    EXPECT_TRUE(navigator()->back());
    EXPECT_EQ(navigator()->currentRoute(), "/page");
}

TEST_F(OverlayLayerTest, AnAwaitedEntryAnswersItsResult)
{
    struct Case {
        const char *label;
        std::function<void(OverlayEntry *)> end;
        std::optional<int> expected;
    };
    // The last row does nothing on its own, which leaves its entry for closeAll to end.
    const std::vector<Case> cases = {
        {"finished with a value", [](OverlayEntry *entry) { entry->finish(std::any(5)); }, 5},
        {"finished empty", [](OverlayEntry *entry) { entry->finish(); }, std::nullopt},
        {"destroyed unfinished", [](OverlayEntry *entry) { delete entry; }, std::nullopt},
        {"closed with the others", [](OverlayEntry *) {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QPointer<OverlayEntry> entry = overlays()->open(dialog(true, QStringLiteral("ask")));
        TaskProbe<std::optional<int>> answer(awaitResult<int>(entry));
        EXPECT_FALSE(answer.done());
        c.end(entry);
        // Runs in every case, so it also checks that closing the rest does not replace a result
        // already given: the first row must still answer 5.
        overlays()->closeAll();
        FakeClock::drainEvents();
        ASSERT_TRUE(answer.done());
        EXPECT_EQ(answer.value(), c.expected);
        EXPECT_EQ(overlays()->count(), 0);
    }
    // An entry already gone answers nothing at once.
    TaskProbe<std::optional<int>> gone(awaitResult<int>(QPointer<OverlayEntry>()));
    // No events are drained first, so the task has to be complete on creation.
    ASSERT_TRUE(gone.done());
    EXPECT_EQ(gone.value(), std::nullopt);
}

TEST_F(OverlayLayerTest, ATimerKeepsFiringWhileADialogIsAwaited)
{
    // Declared before the timer, so the fake clock is in place when the timer starts and outlives
    // it.
    ScopedFakeClock clock;
    int ticks = 0;
    ClockTimer ticker;
    std::function<void()> tick = [&] {
        ++ticks;
        // A tick starts the next one, so a stalled chain would show as a missing count.
        ticker.start(100, tick);
    };
    ticker.start(100, tick);

    QPointer<OverlayEntry> entry = overlays()->open(dialog(true, QStringLiteral("wait")));
    TaskProbe<std::optional<bool>> answer(awaitResult<bool>(entry));
    clock->advance(1000);
    // Ticks fall at 100, 200 and so on up to 1000, the end point included, which makes ten. The
    // later 200 ms add two.
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(answer.done());

    entry->finish(std::any(true));
    FakeClock::drainEvents();
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(answer.value(), true);
    clock->advance(200);
    EXPECT_EQ(ticks, 12);
    // A further tick is pending here, and it refers to locals of this test.
    ticker.stop();
}

} // namespace overlay_layer_test
} // namespace
