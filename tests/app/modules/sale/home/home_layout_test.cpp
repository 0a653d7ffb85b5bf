/*
 * Checks the sales screen's grid arithmetic, calcGridLayout, for several window sizes without
 * creating a window.
 */
#include "modules/sale/home/home_controller.h"

#include <gtest/gtest.h>

namespace {
namespace home_layout_test {

TEST(HomeLayoutTest, ButtonsThatFitTheWindow)
{
    struct Case {
        QSize window;
        bool mobile;
        int categoryColumns;
        double panelHeight;
        // Rows follow the window's height: at width 1194, a height of 834 gives 7 rows and 600
        // gives 5, while the category panel hardly changes.
        int productRows;
    };
    // The desktop grid is always 652 width units wide: 5 whole columns and a
    // rest of 52, so 6, in cells of ratio 1.3.
    for (const Case c : {Case{{1194, 834}, false, 6, 131.843, 7},
                         Case{{1280, 800}, false, 6, 140.888, 6},
                         Case{{1920, 1080}, false, 6, 210.757, 6},
                         Case{{1194, 600}, false, 6, 130.721, 5},
                         Case{{390, 844}, true, 4, 71.461, 16}}) {
        SCOPED_TRACE(testing::Message() << c.window.width() << 'x' << c.window.height());
        const HomeController::GridLayout layout = HomeController::calcGridLayout(c.window, c.mobile);
        EXPECT_EQ(layout.categoryColumns, c.categoryColumns);
        // Categories and products share one column count.
        EXPECT_EQ(layout.productShapeColumns, c.categoryColumns);
        // The expected heights are rounded to three decimals, hence the tolerance.
        EXPECT_NEAR(layout.categoryPanelHeight, c.panelHeight, 0.001);
        EXPECT_DOUBLE_EQ(layout.cellRatio, 1.3);
        EXPECT_EQ(layout.productRows, c.productRows);
    }
}

} // namespace home_layout_test
} // namespace
