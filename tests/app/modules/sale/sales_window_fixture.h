#pragma once

#include "support/drained_wait.h"
#include "support/sales/sales_home_fixture.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/dialog/app_dialog.h"
#include "routes/app_pages.h"

#include <QLabel>

#include <QTest>

#include <functional>
#include <memory>

// The shop's database with a shown cashier window in "blue" (1280 x 800
// unless resized), whose overlay layer the dialogs open on.
class SalesWindowFixture : public SalesHomeFixture {
public:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        window = showCashierWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        closeCashierWindow(window);
        SalesHomeFixture::TearDown();
    }

    // In "blue" at 1280 x 800, its dialogs and pages without animation.
    static std::unique_ptr<MainWindow> showCashierWindow()
    {
        AppTheme::apply(QStringLiteral("blue"));
        AppDialog::setSheetAnimationMs(0);
        auto shown = std::make_unique<MainWindow>();
        shown->resize(1280, 800);
        ScreenUnits::instance()->attach(shown.get());
        shown->navigator()->setTransitionDuration(0);
        shown->show();
        shown->activateWindow();
        return shown;
    }
    static void closeCashierWindow(std::unique_ptr<MainWindow> &shown)
    {
        shown->overlays()->closeAll();
        FakeClock::drainEvents();
        shown.reset();
        FakeClock::drainEvents();
        ScreenUnits::instance()->attach(nullptr);
    }

    void resize(QSize size)
    {
        window->resize(size);
        FakeClock::drainEvents();
    }

    // A click in the widget's middle (or at the point), then what it queued.
    void tap(QWidget *widget, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
        FakeClock::drainEvents();
    }

    [[nodiscard]] static bool waitUntil(const std::function<bool()> &done) { return waitDrained(done); }

    // Waits for what the database was asked so far (it answers in order),
    // then delivers the answers.
    static void flushDatabase()
    {
        awaitTask(dbDataProvider().executeSql(QStringLiteral("SELECT 1")));
        // The grid's lists are read on the reader connection, in a queue of its own.
        std::optional<DbDataProvider::ReaderScope> reader{std::in_place};
        auto readerTurn = dbDataProvider().rawQuery(QStringLiteral("SELECT 1"));
        reader.reset();
        awaitTask(std::move(readerTurn));
        FakeClock::drainEvents();
    }

    // The app's routes of these names, their log-in guards left out, over a
    // stand-in "/tabs" page.
    static std::vector<RouteEntry> appRoutesOverSales(const QStringList &names)
    {
        std::vector<RouteEntry> routes;
        RouteEntry tabs;
        tabs.name = QStringLiteral("/tabs");
        tabs.page = [](const std::any &) { return new QLabel(QStringLiteral("/tabs")); };
        routes.push_back(tabs);
        for (const RouteEntry &entry : AppPages::routes())
            if (names.contains(entry.name)) {
                routes.push_back(entry);
                routes.back().middlewares.clear();
            }
        return routes;
    }
    // Those routes, and the window shows "/tabs".
    void showRoutesOverSales(const QStringList &names)
    {
        window->navigator()->setRoutes(appRoutesOverSales(names));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    template<typename T = QWidget> T *find(const QString &name, const QWidget *root = nullptr) const
    {
        return (root ? root : window.get())->template findChild<T *>(name);
    }

    std::unique_ptr<MainWindow> window;
};
