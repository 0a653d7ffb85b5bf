/*
 * Exports a scale driver's C functions and backs them with one state object, which tests fill in
 * and read through ScaleDriverStub_state. Opening, auto mode and callback registration also leave
 * a letter in its call log, while ScaleDriverStub_fire plays the driver's part and calls back
 * whatever was registered.
 */
#include "scale_driver_stub.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

ScaleDriverStubState &stubState()
{
    static ScaleDriverStubState state;
    return state;
}

void noteCall(char call)
{
    ScaleDriverStubState &s = stubState();
    // At most 63 letters go into the 64 bytes, so the last zero stays and calls reads as a C
    // string; later calls are dropped.
    if (s.callCount < int(sizeof s.calls) - 1)
        s.calls[s.callCount++] = call;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ScaleDriverStubState *ScaleDriverStub_state()
{
    return &stubState();
}

__attribute__((visibility("default"))) void ScaleDriverStub_fire(const char *text,
                                                                 std::int32_t code)
{
    const ScaleDriverStubCallback callback = stubState().callback;
    if (!callback)
        return;
    // The join keeps text valid for the whole callback; a callback that waits for the firing
    // thread would never finish.
    std::thread([callback, text, code] { callback(text, code); }).join();
}

__attribute__((visibility("default"))) void OPO_SetModuleCallBack(ScaleDriverStubCallback callback)
{
    noteCall('c');
    stubState().callback = callback;
}

__attribute__((visibility("default"))) std::int32_t OPO_Open(const char *port)
{
    ScaleDriverStubState &s = stubState();
    noteCall('o');
    ++s.openCalls;
    // Copies at most 255 characters, so the final zero survives; strncpy fills the rest with
    // zeros, leaving nothing of a longer earlier port.
    std::strncpy(s.lastOpen, port, sizeof s.lastOpen - 1);
    return s.openResult;
}

__attribute__((visibility("default"))) std::int32_t OPO_Close()
{
    return stubState().closeResult;
}

__attribute__((visibility("default"))) std::int32_t OPO_SetAutoMode()
{
    noteCall('a');
    ++stubState().autoModeCalls;
    return 1;
}

__attribute__((visibility("default"))) std::int32_t OPO_GetResult(unsigned char *buffer,
                                                                 std::int32_t length)
{
    const ScaleDriverStubState &s = stubState();
    std::memcpy(buffer, s.reading, size_t(std::min(length, s.readingLength)));
    return s.resultCode;
}
}
