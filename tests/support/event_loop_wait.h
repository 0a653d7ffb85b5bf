#pragma once

#include <functional>

// Runs the real event loop until done() holds, for tests whose peers talk
// over real sockets. The ceiling only stops a broken test from hanging; no
// test asserts how long the wait took.
bool spinUntil(const std::function<bool()> &done, int ceilingMs = 20000);
