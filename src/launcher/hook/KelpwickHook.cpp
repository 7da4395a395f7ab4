// The X11 side of the hook: a passive grab of Super+Q on the root window, served by a thread of
// the library's own on a display connection of its own (so the launcher's toolkit never sees these
// events). The grab's keyboard mode is synchronous: the server freezes the keyboard at each grabbed
// press until the thread has decided whether to keep the press (left Super down) or to replay it
// to the focused window (right Super).
#include "KelpwickHook.h"

#include "HotKeyCounter.h"

#include <xcb/xcb.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr xcb_keysym_t KeysymLowerQ = 0x0071;
constexpr xcb_keysym_t KeysymUpperQ = 0x0051;
constexpr xcb_keysym_t KeysymSuperL = 0xffeb;
constexpr xcb_keysym_t KeysymNumLock = 0xff7f;

// The reason last written: a launcher that tries again and again while the key is taken says it once.
std::atomic<const char*> g_lastReport{nullptr};

void Report(const char* text) {
    if (g_lastReport.exchange(text) == text)
        return;
    std::fprintf(stderr, "Kelpwick: %s\n", text);
}

class CKeyGrab;

// The library's state, in the order the launcher has always kept it: the hook (here the grab and
// its thread), the target, and the count of hot-key events seen. The count lives for the whole
// process and only grows; it is touched by the event thread alone.
struct HookState {
    CKeyGrab* hook = nullptr;
    int target = -1;
    int32_t events = 0;
};
HookState g_state;
std::mutex g_installMutex;      // InstallHook and RemoveHook against each other
bool g_lastFailureBusy = false; // under g_installMutex

void Post(int32_t message, uint32_t keycode, uint32_t state) {
    const KelpwickPost post{message, keycode, state};
    const int fd = g_state.target;
    if (fd < 0)
        return;
    // Never block the event thread on a launcher that does not read: a full buffer drops it.
    ssize_t n = ::send(fd, &post, sizeof post, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK)
        n = ::write(fd, &post, sizeof post);
    (void)n;
}

// One display connection, its grabs and the thread that serves them.
class CKeyGrab {
public:
    ~CKeyGrab() {
        Stop();
        if (m_conn) {
            Ungrab();
            xcb_flush(m_conn);
            xcb_disconnect(m_conn);
        }
        if (m_stopFd >= 0)
            ::close(m_stopFd);
    }

    // Connects, reads the keyboard and grabs. Writes the reason of a failure to standard error.
    bool Open() {
        const char* session = std::getenv("XDG_SESSION_TYPE");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((session && std::strcmp(session, "wayland") == 0) || (wayland && *wayland)) {
            Report("Wayland 세션에는 전역 단축키를 잡을 방법이 없습니다 (X11 세션이 필요합니다).");
            return false;
        }
        int screenNumber = 0;
        m_conn = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_conn)) {
            Report("X11 화면에 연결할 수 없습니다 (DISPLAY를 확인하세요).");
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            Report("X11 화면을 찾을 수 없습니다.");
            return false;
        }
        m_root = it.data->root;
        EnableDetectableRepeat();
        LoadKeyboard();
        if (m_qCodes.empty()) {
            Report("자판 배치에 Q 키가 없습니다.");
            return false;
        }
        if (!Grab()) {
            Report("Super+Q를 다른 프로그램(창 관리자 등)이 이미 쓰고 있습니다.");
            m_busy = true;
            return false;
        }
        m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return m_stopFd >= 0;
    }

    void Start() {
        m_thread = std::thread([this] { Run(); });
    }

    // Open failed only because another client holds the key.
    bool Busy() const { return m_busy; }

    void Stop() {
        if (!m_thread.joinable())
            return;
        const uint64_t one = 1;
        ssize_t n = ::write(m_stopFd, &one, sizeof one);
        (void)n;
        m_thread.join();
    }

private:
    // With detectable auto-repeat a held key gives presses only, as the counting rule expects.
    // Without XKB every repeat is a release and a press, and the rule still starts once per pair.
    void EnableDetectableRepeat() {
        auto use = xcb_xkb_use_extension_reply(
            m_conn, xcb_xkb_use_extension(m_conn, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        if (!use || !use->supported) {
            std::free(use);
            return;
        }
        std::free(use);
        const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(xcb_xkb_per_client_flags_reply(
            m_conn, xcb_xkb_per_client_flags(m_conn, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    }

    xcb_keysym_t Keysym(xcb_keycode_t code, int column) const {
        if (code < m_minKeycode || column >= m_perCode)
            return 0;
        const size_t index = size_t(code - m_minKeycode) * m_perCode + size_t(column);
        return index < m_syms.size() ? m_syms[index] : 0;
    }

    // The key named "q" or "Q" (its first two levels), as the key-name rule of the hook says.
    bool IsQ(xcb_keycode_t code) const {
        for (int column = 0; column < 2; ++column) {
            const xcb_keysym_t sym = Keysym(code, column);
            if (sym == KeysymLowerQ || sym == KeysymUpperQ)
                return true;
        }
        return false;
    }

    // Reads the key codes of Q, Super_L and Num_Lock and the modifier bits of Super and NumLock.
    void LoadKeyboard() {
        m_qCodes.clear();
        m_superLCodes.clear();
        m_syms.clear();
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        m_minKeycode = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto map = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, uint8_t(count)), nullptr);
        if (map) {
            m_perCode = map->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            m_syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
            std::free(map);
        }
        std::vector<xcb_keycode_t> numLockCodes;
        for (int i = 0; i < count; ++i) {
            const auto code = xcb_keycode_t(m_minKeycode + i);
            if (IsQ(code))
                m_qCodes.push_back(code);
            if (Keysym(code, 0) == KeysymSuperL)
                m_superLCodes.push_back(code);
            if (Keysym(code, 0) == KeysymNumLock)
                numLockCodes.push_back(code);
        }

        m_superMask = XCB_MOD_MASK_4;
        m_numLockMask = 0;
        auto mods = xcb_get_modifier_mapping_reply(m_conn, xcb_get_modifier_mapping(m_conn), nullptr);
        if (mods) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
            const int per = mods->keycodes_per_modifier;
            auto holds = [](const std::vector<xcb_keycode_t>& list, xcb_keycode_t code) {
                return code && std::find(list.begin(), list.end(), code) != list.end();
            };
            bool superFound = false;
            // Shift, Lock and Control are never Super or NumLock: look at Mod1 to Mod5.
            for (int mod = 3; mod < 8; ++mod) {
                for (int k = 0; k < per; ++k) {
                    const xcb_keycode_t code = codes[mod * per + k];
                    if (!superFound && holds(m_superLCodes, code)) {
                        m_superMask = uint16_t(1u << mod);
                        superFound = true;
                    }
                    if (!m_numLockMask && holds(numLockCodes, code))
                        m_numLockMask = uint16_t(1u << mod);
                }
            }
            std::free(mods);
        }
    }

    // Grabs every Q key code with Super, and with CapsLock and NumLock on as well (they are
    // modifiers to X, so each combination is a grab of its own). False when any grab is refused.
    bool Grab() {
        std::vector<uint16_t> masks{m_superMask, uint16_t(m_superMask | XCB_MOD_MASK_LOCK)};
        if (m_numLockMask && m_numLockMask != m_superMask) {
            masks.push_back(uint16_t(m_superMask | m_numLockMask));
            masks.push_back(uint16_t(m_superMask | m_numLockMask | XCB_MOD_MASK_LOCK));
        }
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : m_qCodes) {
            for (uint16_t mask : masks) {
                cookies.push_back(xcb_grab_key_checked(m_conn, 0, m_root, mask, code, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_SYNC));
                m_grabbed.push_back({code, mask});
            }
        }
        bool refused = false;
        for (xcb_void_cookie_t cookie : cookies) {
            // BadAccess: another client (usually the window manager) holds this combination.
            // Any other error leaves the hot key just as unusable.
            if (xcb_generic_error_t* error = xcb_request_check(m_conn, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        if (refused) {
            Ungrab();
            xcb_flush(m_conn);
            return false;
        }
        return true;
    }

    void Ungrab() {
        for (const auto& [code, mask] : m_grabbed)
            xcb_ungrab_key(m_conn, code, m_root, mask);
        m_grabbed.clear();
    }

    bool LeftSuperDown() {
        auto keymap = xcb_query_keymap_reply(m_conn, xcb_query_keymap(m_conn), nullptr);
        if (!keymap)
            return false;
        bool down = false;
        for (xcb_keycode_t code : m_superLCodes)
            down = down || (keymap->keys[code >> 3] & (1u << (code & 7))) != 0;
        std::free(keymap);
        return down;
    }

    // While a kept press holds the grab, every key of the keyboard comes here; only the Q key's
    // events are counted.
    void OnKey(const xcb_key_press_event_t* event, bool press) {
        const bool grabStarts = press && !m_grabActive;
        bool leftSuper;
        if (grabStarts) {
            // This press began the grab and the server holds every later key until we answer, so
            // the key state read now is the state at this event.
            leftSuper = LeftSuperDown();
            m_leftAtGrab = leftSuper;
        } else {
            // The repeats and the release of a kept press come without waiting: the key state may
            // already be past them. The event's own modifiers say whether Super was still down, and
            // the Super key is the one that was down when the grab began.
            leftSuper = m_leftAtGrab && (event->state & m_superMask) != 0;
        }
        const kelpwick::HookDecision decision =
            kelpwick::HookStep(g_state.events, leftSuper, IsQ(event->detail));
        if (grabStarts) {
            // Keep the press (the grab stays until Q is released) or hand it to the focused window.
            xcb_allow_events(m_conn, decision.swallow ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD,
                             event->time);
            xcb_flush(m_conn);
            m_grabActive = decision.swallow;
            m_grabKey = event->detail;
        } else if (!press && event->detail == m_grabKey) {
            m_grabActive = false; // releasing the grabbed key ends the grab
        }
        if (decision.post)
            Post(KELPWICK_START_ORVANE, event->detail, event->state | (press ? 0u : 0x80000000u));
    }

    void Handle(xcb_generic_event_t* event) {
        // Events another client sent with SendEvent are never keys the user pressed.
        if (event->response_type & 0x80)
            return;
        switch (event->response_type) {
        case XCB_KEY_PRESS:
            OnKey(reinterpret_cast<xcb_key_press_event_t*>(event), true);
            break;
        case XCB_KEY_RELEASE:
            OnKey(reinterpret_cast<xcb_key_press_event_t*>(event), false);
            break;
        case XCB_MAPPING_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            if (notify->request == XCB_MAPPING_POINTER)
                break;
            // Another layout: Q may have moved. Grab it where it is now.
            Ungrab();
            LoadKeyboard();
            if (!Grab())
                Report("자판 배치가 바뀐 뒤 Super+Q를 다시 잡지 못했습니다.");
            break;
        }
        default:
            break;
        }
    }

    void Run() {
        pollfd fds[2] = {{xcb_get_file_descriptor(m_conn), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
                Handle(event);
                std::free(event);
            }
            if (xcb_connection_has_error(m_conn)) {
                Post(KELPWICK_DISPLAY_LOST, 0, 0);
                return;
            }
            xcb_flush(m_conn);
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
        }
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    int m_stopFd = -1;
    std::thread m_thread;
    xcb_keycode_t m_minKeycode = 8;
    int m_perCode = 0;
    std::vector<xcb_keysym_t> m_syms;
    std::vector<xcb_keycode_t> m_qCodes;
    std::vector<xcb_keycode_t> m_superLCodes;
    uint16_t m_superMask = XCB_MOD_MASK_4;
    uint16_t m_numLockMask = 0;
    std::vector<std::pair<xcb_keycode_t, uint16_t>> m_grabbed;
    bool m_grabActive = false; // a kept press holds the keyboard grab until its release
    bool m_leftAtGrab = false;
    xcb_keycode_t m_grabKey = 0;
    bool m_busy = false;
};

} // namespace

extern "C" int InstallHook(int targetFd) {
    std::lock_guard lock(g_installMutex);
    if (g_state.hook || targetFd < 0)
        return 0;
    auto grab = std::make_unique<CKeyGrab>();
    g_lastFailureBusy = false;
    if (!grab->Open()) {
        g_lastFailureBusy = grab->Busy();
        return 0;
    }
    g_lastReport = nullptr; // a later failure is news again
    g_state.target = targetFd;
    g_state.hook = grab.release();
    g_state.hook->Start();
    return 1;
}

extern "C" int InstallHookBusy(void) {
    std::lock_guard lock(g_installMutex);
    return g_lastFailureBusy ? 1 : 0;
}

extern "C" int RemoveHook(void) {
    std::lock_guard lock(g_installMutex);
    if (!g_state.hook)
        return 0;
    delete g_state.hook; // stops the thread first, then ungrabs
    g_state.hook = nullptr;
    g_state.target = -1;
    return 1;
}
