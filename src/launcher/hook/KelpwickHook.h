#pragma once

// libKelpwick.so, the launcher's hook library.
//
// InstallHook grabs Super+Q (with the NumLock and CapsLock variants) on the X11 root window, on a
// display connection and an event thread of the library's own. A press with the left Super key
// down is kept from every other window; one with the right Super key is replayed to the focused
// window untouched. The counting rule of HotKeyCounter.h decides when the launcher is told: the
// library then sends one KelpwickPost record to the target descriptor given to InstallHook.
//
// The target is the write end of a socket pair (or a pipe) owned by the caller; the library never
// closes it and never blocks on it (a full buffer drops the record). It must stay open until
// RemoveHook has returned.

#include <stdint.h>

#define KELPWICK_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KELPWICK_START_ORVANE = 1779, // the hot key was seen: start Orvane
    KELPWICK_SECOND_LAUNCHER = 1780,
    KELPWICK_DISPLAY_LOST = 1781, // the display connection ended (log-out); the hook is gone
};

// One message to the target, written whole (well below PIPE_BUF).
typedef struct KelpwickPost {
    int32_t message;  // KELPWICK_START_ORVANE or KELPWICK_DISPLAY_LOST
    uint32_t keycode; // the event's key code
    uint32_t state;   // the event's modifier state; bit 31 set for a release
} KelpwickPost;

// Installs the hot-key hook for the target. Returns non-zero on success. On failure (no X11
// display, a Wayland session, or another client already owning Super+Q) it returns 0 and writes
// the reason to standard error; the caller shows "Unable to install hook". Fails too while a hook
// is installed.
KELPWICK_EXPORT int InstallHook(int targetFd);
// Whether the last InstallHook failed only because another client holds Super+Q (so a later
// InstallHook may succeed once that client lets it go): non-zero then, 0 otherwise.
KELPWICK_EXPORT int InstallHookBusy(void);
// Removes the hook: stops the event thread, releases the grabs and closes the connection.
// Returns non-zero when a hook was installed.
KELPWICK_EXPORT int RemoveHook(void);

#ifdef __cplusplus
}
#endif
