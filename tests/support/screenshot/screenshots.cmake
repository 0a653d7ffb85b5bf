# The screenshot tool and its program: every tests/**/*_screenshot.cpp joins
# the program "screenshots", whose cases carry the ctest label "screenshots"
# (scripts/screenshots.sh runs them; `ctest -LE screenshots` leaves them out).
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
add_library(pos_screenshot_support STATIC ${CMAKE_CURRENT_LIST_DIR}/screenshot_tool.cpp)
target_link_libraries(pos_screenshot_support PUBLIC pos_test_support pos_app Qt6::Test)
target_compile_definitions(pos_screenshot_support PUBLIC
    POS_SCREENSHOT_ROOT="${CMAKE_BINARY_DIR}/screenshots")
pos_test_defaults(pos_screenshot_support)

file(GLOB_RECURSE POS_SCREENSHOT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_screenshot.cpp)
add_executable(screenshots ${POS_SCREENSHOT_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../widgets_test_main.cpp)
target_link_libraries(screenshots PRIVATE pos_screenshot_support)
target_link_libraries(screenshots PRIVATE payment_sim_core) # hosted payment pages: the simulator's own pages
pos_test_defaults(screenshots)
# No platform in the cases' environment: the test main picks offscreen, and
# scripts/screenshots.sh --xvfb sets xcb.
set(POS_SCREENSHOT_ENV ${POS_TEST_ENV})
list(FILTER POS_SCREENSHOT_ENV EXCLUDE REGEX "^QT_QPA_PLATFORM=")
# One ENVIRONMENT key per variable: the discovery splits a list.
string(REPLACE ";" ";ENVIRONMENT;" POS_SCREENSHOT_ENV "${POS_SCREENSHOT_ENV}")
# Each case asks for one "display": under scripts/screenshots.sh --xvfb every
# parallel slot has an X server of its own, so no other case's window covers
# the one a case taps (Qt finds the target of a delayed press by the server's
# stacking). Without a resource file ctest hands out nothing.
gtest_discover_tests(screenshots
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS screenshots TIMEOUT 120 RESOURCE_GROUPS "display:1" ENVIRONMENT "${POS_SCREENSHOT_ENV}")
