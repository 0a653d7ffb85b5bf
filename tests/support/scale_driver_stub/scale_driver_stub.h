#pragma once

#include <cstdint>

// What the stand-in driver library answers and what it was given; tests
// reach it through ScaleDriverStub_state on the library's own handle.
extern "C" {

using ScaleDriverStubCallback = void (*)(const char *text, std::int32_t code);

struct ScaleDriverStubState {
    std::int32_t openResult = 1;
    std::int32_t closeResult = 1;
    std::int32_t resultCode = 1;
    // Copied into the caller's buffer, readingLength bytes (no terminator added).
    unsigned char reading[128] = {};
    std::int32_t readingLength = 0;
    char lastOpen[256] = {};
    int openCalls = 0;
    int autoModeCalls = 0;
    // The order of the calls after open: 'o' open, 'a' auto mode, 'c' callback.
    char calls[64] = {};
    int callCount = 0;
    ScaleDriverStubCallback callback = nullptr;
};

using ScaleDriverStubStateFn = ScaleDriverStubState *(*)();
// Calls the registered callback from a thread of its own and waits for it.
using ScaleDriverStubFireFn = void (*)(const char *text, std::int32_t code);
}
