#include "KelpwickHook.h"

namespace {
// The library's shared state: hook handle, target window and event count, in that order.
struct HookState {
    int hook = 0;
    unsigned long target = 0;
    long events = 0;
};
HookState g_state;
} // namespace

extern "C" int InstallHook(unsigned long targetWindow) {
    if (g_state.hook)
        return 0;
    g_state.hook = 1;
    g_state.target = targetWindow;
    g_state.events = 0;
    return 1;
}

extern "C" int RemoveHook(void) {
    if (!g_state.hook)
        return 0;
    g_state = HookState{};
    return 1;
}
