#pragma once

// Drop-down boxes, spin boxes and sliders inside a scrolling page take the
// mouse wheel only once the cashier has given them the focus; otherwise the
// wheel scrolls the page under them instead of changing what they hold.
namespace WheelGuard {
// Watches the whole application from now on; later calls do nothing.
void install();
} // namespace WheelGuard
