/*
 * Checks that turning the wheel over a drop-down, spin box or slider scrolls the page while the
 * box has no focus, and changes the box once it has. The tests compare box values and the scroll
 * bar's position before and after each turn.
 */
#include "core/main_window.h"
#include "core/navigator.h"

#include "support/wheel_steps.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace wheel_guard_test {

// A page taller than the window, a scroll area over it, and one of each
// box in its middle.
class WheelGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>();
        window->resize(600, 400);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        // With 300 above the boxes and 900 below in a window 400 high, the page can still scroll
        // down from each box.
        column->addSpacing(300);
        combo = new QComboBox;
        combo->addItems({QStringLiteral(""), QStringLiteral("1"), QStringLiteral("2")});
        // Each box starts between its limits, so a step either way would change its value and
        // cannot be lost at an end.
        combo->setCurrentIndex(1);
        spin = new QSpinBox;
        spin->setRange(0, 10);
        spin->setValue(5);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 10);
        slider->setValue(5);
        for (QWidget *box : std::initializer_list<QWidget *>{combo, spin, slider})
            column->addWidget(box);
        column->addSpacing(900);
        area->setWidget(page);
        window->pages()->addWidget(area);
        window->show();
        // A widget reports focus only in the active window, so the focus checks depend on this
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Owns the widgets below through its stack of pages.
    std::unique_ptr<MainWindow> window;
    QScrollArea *area = nullptr;
    QComboBox *combo = nullptr;
    QSpinBox *spin = nullptr;
    QSlider *slider = nullptr;
};

TEST_F(WheelGuardTest, AnUnfocusedBoxLetsTheWheelScrollThePageAndAFocusedOneTakesIt)
{
    struct Case {
        const char *name;
        QWidget *box;
        std::function<int()> value;
    };
    const Case cases[] = {
        {"drop-down", combo, [this] { return combo->currentIndex(); }},
        {"spin box", spin, [this] { return spin->value(); }},
        {"slider", slider, [this] { return slider->value(); }},
    };
    QScrollBar *bar = area->verticalScrollBar();
    for (const Case &c : cases) {
        // Takes the focus from the box the previous round left focused.
        window->setFocus();
        area->ensureWidgetVisible(c.box);
        const int before = c.value();
        // Read after ensureWidgetVisible, which may itself move the bar.
        const int scrolled = bar->value();
        wheel_steps::turn(c.box, -1);
        EXPECT_EQ(c.value(), before) << c.name;
        EXPECT_FALSE(c.box->hasFocus()) << c.name << ": the wheel gave it the focus";
        EXPECT_GT(bar->value(), scrolled) << c.name << ": the page did not scroll";

        // Chosen by the cashier, the box takes the wheel.
        c.box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(c.box->hasFocus()) << c.name;
        // The first turn moved the page, so its position is read again.
        const int page = bar->value();
        wheel_steps::turn(c.box, -1);
        EXPECT_NE(c.value(), before) << c.name;
        EXPECT_EQ(bar->value(), page) << c.name;
    }
}

TEST_F(WheelGuardTest, TheScrollBarsThemselvesStillTakeTheWheel)
{
    QScrollBar *bar = area->verticalScrollBar();
    window->setFocus();
    wheel_steps::turn(bar, -1);
    EXPECT_GT(bar->value(), 0);
}

} // namespace wheel_guard_test
} // namespace
