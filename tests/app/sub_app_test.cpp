#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/sale/secondscreen/second_screen_page.h"
#include "modules/sale/secondscreen/secondscreen_controller.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "sub_app.h"

#include "common/service_locator.h"
#include "utils/text_tables.h"

#include "support/fake_clock.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace sub_app_test {

TEST(SubAppTest, TheDisplayRootShowsTheDisplayWhateverItsArguments)
{
    const std::vector<QStringList> argumentLists = {
        {},
        {"multi_window"},
        {"multi_window", R"({"args1":"Sub window","args3":true,"business":"business_test"})",
         "--frame=0,0,1194,834"},
        {"--frame=garbage"},
        {"presentation", "--frame=1,2"},
        {"multi_window", "--frame=0,0,0,0"},
    };
    for (const QStringList &arguments : argumentLists) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Texts::setCurrentLocale(QStringLiteral("ja"));
        {
            SubApp app(arguments);
            app.navigator()->setTransitionDuration(0);
            app.show();
            EXPECT_EQ(Texts::currentLocale(), "en");
            EXPECT_EQ(app.navigator()->routeNames(), QStringList{"/"});
            EXPECT_NE(qobject_cast<SecondScreenPage *>(app.window()->pages()->currentWidget()),
                      nullptr);
            // Its binding stays registered for the whole process.
            EXPECT_NE(ServiceLocator::find<SecondscreenController>(), nullptr);

            app.navigator()->pushNamed(RouteSettings{QStringLiteral("/presentation"), {}});
            EXPECT_EQ(app.navigator()->currentRoute(), "/presentation");
            EXPECT_NE(qobject_cast<SecondScreenPage *>(app.window()->pages()->currentWidget()),
                      nullptr);
            // The cashier's routes are not the display's.
            app.navigator()->pushNamed(RouteSettings{QStringLiteral("/login"), {}});
            EXPECT_EQ(app.navigator()->currentRoute(), "/presentation");
        }
        FakeClock::drainEvents();
        ServiceLocator::reset();
    }
}

TEST(SubAppTest, TheFrameTheCashierWindowPassesIsTheOneTheDisplayTakes)
{
    const QRect frame(1194, 0, 1024, 768);
    const QStringList arguments = WindowsCDSService::processArguments(QStringLiteral("{}"), frame);
    EXPECT_EQ(arguments.first(), "multi_window");
    EXPECT_EQ(SubApp::frameFromArguments(arguments), frame);

    struct Case {
        QStringList arguments;
        std::optional<QRect> frame;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{"--frame=-1024,0,1024,768"}, QRect(-1024, 0, 1024, 768)},
        {{"--frame=1,2,3"}, std::nullopt},
        {{"--frame=1,2,x,4"}, std::nullopt},
        {{"--frame=0,0,0,600"}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(SubApp::frameFromArguments(c.arguments), c.frame);
    }

    SubApp app(arguments);
    app.show();
    EXPECT_EQ(app.window()->geometry(), frame);
    EXPECT_TRUE(app.window()->windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace sub_app_test
} // namespace
