#pragma once

// The launcher's hook library. It will grab Super+Q on the root window and tell the launcher's
// target window when the key is pressed. For now it only keeps its state.

#define KELPWICK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Installs the hot-key hook for the target window. Returns non-zero on success.
KELPWICK_EXPORT int InstallHook(unsigned long targetWindow);
// Removes the hook. Returns non-zero when a hook was installed.
KELPWICK_EXPORT int RemoveHook(void);
}
