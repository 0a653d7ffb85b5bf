/*
 * Puts the sales page's title in a real window at three desktop sizes and checks that the name,
 * clock, connectivity and warehouse parts are wide enough for their content, inside the window and
 * clear of each other. Every size gets a freshly built page, which is taken out and deleted before
 * the next one is made.
 */
#include "app/modules/sale/sales_window_fixture.h"

#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/connectivity_widget.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/widgets/home_title.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_title_test {

// The sales page's title with the demo's names: its manager, its warehouse
// and the custom menu's switch.
class HomeTitleTest : public SalesWindowFixture {
protected:
    void SetUp() override
    {
        // The base runs first, so its own set-up cannot overwrite the names put in below.
        SalesWindowFixture::SetUp();
        options().authSettings.personName = QStringLiteral("Demo Manager");
        home->state.warehouseName = QStringLiteral("Demo Shop City store room");
        home->state.customMenuEnabled = true;
    }
};

TEST_F(HomeTitleTest, TheClockTheWarehouseAndTheNameShowWholeBesideEachOther)
{
    for (const QSize size : {QSize(1280, 800), QSize(1194, 834), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        resize(size);
        auto *page = new HomePage(home);
        window->pages()->addWidget(page);
        window->pages()->setCurrentWidget(page);
        // The clock's first tick gives it its text.
        clock->advance(1000);
        FakeClock::drainEvents();
        auto *title = page->findChild<HomeTitle *>();
        ASSERT_NE(title, nullptr);
        auto *time = title->findChild<QLabel *>(QStringLiteral("homeClock"));
        ASSERT_NE(time, nullptr);
        // An empty label would pass the width check below without proving anything.
        ASSERT_FALSE(time->text().isEmpty());
        const struct {
            const char *name;
            QWidget *widget;
        } parts[] = {{"name", title->name()},
                     {"clock", time},
                     {"connectivity", title->connectivity()},
                     {"warehouse", title->warehouse()}};
        QList<QRect> boxes;
        for (const auto &part : parts) {
            SCOPED_TRACE(part.name);
            ASSERT_TRUE(part.widget->isVisibleTo(window.get()));
            EXPECT_GE(part.widget->width(), part.widget->sizeHint().width()) << "cut short";
            const QRect box(part.widget->mapTo(window.get(), QPoint()), part.widget->size());
            EXPECT_TRUE(window->rect().contains(box));
            // Each part is compared with those already collected, so the four parts give six
            // pairs, each tested once.
            for (const QRect &other : boxes)
                EXPECT_FALSE(box.intersects(other)) << "lies over another part";
            boxes.append(box);
        }
        // A QStackedWidget does not delete a page it lets go of, so the test deletes it.
        window->pages()->removeWidget(page);
        delete page;
    }
}

} // namespace home_title_test
} // namespace
