#include "core/screen_units.h"
#include "global_widgets/keyboard/custom_keyboard.h"

#include <gtest/gtest.h>

namespace {

// The application's share of case_isolation.h, in app_tests only: what the
// screens keep process-wide goes back to how the program started.
class AppCaseIsolation : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        CustomKeyboards::instance()->closeStrip();
        // A case's window of another size would make the next case's screens
        // a phone's or a wide screen's.
        ScreenUnits::instance()->attach(nullptr);
        ScreenUnits::instance()->update(ScreenUnits::desktopDesign);
    }
};

// Before main: the listeners are installed once, with gtest's own.
const bool s_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AppCaseIsolation);
    return true;
}();

} // namespace
