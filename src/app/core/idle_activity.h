#pragma once

// What the page frames tell the idle lock.
namespace IdleActivity {
// A widget that sets this property to false on itself (or an ancestor) does
// not restart the idle lock when touched.
inline constexpr const char *updateTimerProperty = "updateTimer";
} // namespace IdleActivity
