#pragma once

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"

#include "support/fake_clock.h"

#include <QTest>

#include <gtest/gtest.h>

// A shown, active cashier window in "blue" at 1280 x 800 on the fake clock;
// whatever is left open on its overlay layer is closed afterwards.
class WidgetWindowTest : public ::testing::Test {
public:
    void SetUp() override
    {
        AppTheme::apply(QStringLiteral("blue"));
        window.resize(1280, 800);
        ScreenUnits::instance()->attach(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        window.overlays()->closeAll();
        FakeClock::drainEvents();
        ScreenUnits::instance()->attach(nullptr);
    }
    OverlayEntry *top() const { return window.overlays()->topmost(); }
    // A click, then what it queued.
    void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }

    ScopedFakeClock clock;
    MainWindow window;
};
