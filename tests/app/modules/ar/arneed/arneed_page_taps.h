#pragma once

#include "app/modules/sale/sales_window_fixture.h"

#include "common/service_locator.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/arneed_list_page.h"
#include "modules/ar/arneed/widgets/arneed_detail_widget.h"
#include "modules/ar/arneed/widgets/arneed_list_screen_widget.h"

#include <QLabel>
#include <QListView>

#include <gtest/gtest.h>

namespace ar_test {

// A click on that row of the page's list, until the controller has chosen
// it and the detail's reads have answered: the bill's read, then its
// activities', under the loading overlay that the last answer closes.
inline void tapBillRow(ArNeedListPage *page, int row)
{
    QListView *list = page->listPane()->list();
    const QRect box = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(SalesWindowFixture::waitUntil([row] {
        const auto controller = ServiceLocator::find<ArNeedListController>();
        return controller && controller->state.selectedIndex.value() == row && !AppLoading::isShowing();
    }));
    SalesWindowFixture::flushDatabase();
    FakeClock::drainEvents();
}

// The texts of the detail's labels the page shows, or only those named so.
inline QStringList detailTexts(ArNeedListPage *page, const QString &name = {})
{
    QStringList texts;
    for (QLabel *label : page->detailPane()->findChildren<QLabel *>())
        if (label->isVisibleTo(page) && (name.isEmpty() || label->objectName() == name))
            texts.append(label->text());
    return texts;
}

} // namespace ar_test
