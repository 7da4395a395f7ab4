#pragma once

#include <cstdint>

// The hot-key counting rule of the hook, free of any window system so that it can be checked
// on its own.
//
// Every key event of the hot key seen while the left Super key is down is counted, presses and
// releases alike. The launcher is told on every event whose count read before the increase was
// odd: once per press (on the release), and while the key repeats (presses only) on every second
// repeated event. An event that does not match is passed on and not counted, so a Super key
// released before Q only shifts which event of the next pair starts the launcher.
namespace kelpwick {

struct HookDecision {
    bool swallow = false; // the event is kept from the focused window
    bool post = false;    // the launcher is told to start Orvane
};

// 'count' is the library's event count. It only grows; it wraps at 2^32 without changing parity.
inline HookDecision HookStep(int32_t& count, bool leftSuperDown, bool isQ) {
    if (!leftSuperDown || !isQ)
        return {};
    const uint32_t read = uint32_t(count);
    count = int32_t(read + 1u);
    return {true, (read & 1u) != 0};
}

} // namespace kelpwick
