// orvane-blockfs: a tiny FUSE file system for tests of a server that stops answering.
//
//   orvane-blockfs MOUNTPOINT [HOLD_MS]
//
// It serves a small fixed tree (a folder "sub" holding "inside.txt", and "top.txt") with every
// kernel cache off, so that each stat and listing reaches it. SIGUSR1 makes it stop answering:
// from then on getattr, readdir, opendir, open, read, access and statfs each sleep HOLD_MS before
// they answer, or without HOLD_MS until SIGUSR2 (or until the server ends, which leaves waiting
// callers with ENOTCONN). SIGUSR2 makes it answer at once again. It stays in the foreground and
// ends on SIGTERM or SIGINT, unmounting. Prints "ready" once it serves.
#define FUSE_USE_VERSION 35
#include <fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_blocked{false};
std::atomic<int> g_waiting{0};
long g_holdMs = -1; // -1: until SIGUSR2

const char kText[] = "inside\n";

// Sleeps while the server is told not to answer.
void HoldWhileBlocked(const char* op, const char* path) {
    if (!g_blocked.load())
        return;
    const int n = ++g_waiting;
    std::fprintf(stderr, "orvane-blockfs: holding %s %s (%d waiting)\n", op, path, n);
    const timespec step{0, 20 * 1000 * 1000};
    for (long slept = 0; g_blocked.load() && (g_holdMs < 0 || slept < g_holdMs); slept += 20)
        nanosleep(&step, nullptr);
    --g_waiting;
}

void* Init(fuse_conn_info*, fuse_config* cfg) {
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->kernel_cache = 0;
    return nullptr;
}

bool IsDir(const std::string& p) {
    return p == "/" || p == "/sub";
}

bool IsFile(const std::string& p) {
    return p == "/top.txt" || p == "/sub/inside.txt";
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    HoldWhileBlocked("getattr", path);
    std::memset(st, 0, sizeof *st);
    const std::string p(path);
    st->st_uid = ::getuid();
    st->st_gid = ::getgid();
    st->st_mtime = st->st_atime = st->st_ctime = 1700000000;
    if (IsDir(p)) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (IsFile(p)) {
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = sizeof kText - 1;
        return 0;
    }
    return -ENOENT;
}

int Access(const char* path, int) {
    HoldWhileBlocked("access", path);
    const std::string p(path);
    return IsDir(p) || IsFile(p) ? 0 : -ENOENT;
}

int OpenDir(const char* path, fuse_file_info*) {
    HoldWhileBlocked("opendir", path);
    return IsDir(path) ? 0 : -ENOTDIR;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    HoldWhileBlocked("readdir", path);
    const std::string p(path);
    if (!IsDir(p))
        return -ENOTDIR;
    fill(buf, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buf, "..", nullptr, 0, fuse_fill_dir_flags(0));
    if (p == "/") {
        fill(buf, "sub", nullptr, 0, fuse_fill_dir_flags(0));
        fill(buf, "top.txt", nullptr, 0, fuse_fill_dir_flags(0));
    } else {
        fill(buf, "inside.txt", nullptr, 0, fuse_fill_dir_flags(0));
    }
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    HoldWhileBlocked("open", path);
    if (!IsFile(path))
        return -ENOENT;
    return (fi->flags & O_ACCMODE) == O_RDONLY ? 0 : -EACCES;
}

int Read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info*) {
    HoldWhileBlocked("read", path);
    const size_t length = sizeof kText - 1;
    if (offset < 0 || size_t(offset) >= length)
        return 0;
    const size_t n = std::min(size, length - size_t(offset));
    std::memcpy(buf, kText + offset, n);
    return int(n);
}

int StatFs(const char* path, struct statvfs* st) {
    HoldWhileBlocked("statfs", path);
    std::memset(st, 0, sizeof *st);
    st->f_bsize = st->f_frsize = 4096;
    st->f_blocks = 1024;
    st->f_bfree = st->f_bavail = 512;
    st->f_namemax = 255;
    return 0;
}

void OnSignal(int sig) {
    g_blocked.store(sig == SIGUSR1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: orvane-blockfs MOUNTPOINT [HOLD_MS]\n");
        return 2;
    }
    if (argc == 3)
        g_holdMs = std::strtol(argv[2], nullptr, 10);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
    ::sigaction(SIGUSR2, &action, nullptr);

    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.access = Access;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.statfs = StatFs;

    char name[] = "orvane-blockfs";
    char opt[] = "-o";
    char opts[] = "fsname=orvane-blockfs,subtype=blockfs";
    char* args[] = {name, opt, opts, nullptr};
    fuse_args fa = FUSE_ARGS_INIT(3, args);
    fuse* f = fuse_new(&fa, &ops, sizeof ops, nullptr);
    if (!f)
        return 1;
    if (fuse_mount(f, argv[1]) != 0) {
        fuse_destroy(f);
        return 3; // no /dev/fuse, or no right to mount
    }
    if (fuse_set_signal_handlers(fuse_get_session(f)) != 0) {
        fuse_unmount(f);
        fuse_destroy(f);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    fuse_loop_config config{};
    config.clone_fd = 0;
    config.max_idle_threads = 64;
    const int rc = fuse_loop_mt(f, &config);
    g_blocked.store(false);
    fuse_remove_signal_handlers(fuse_get_session(f));
    fuse_unmount(f);
    fuse_destroy(f);
    return rc == 0 ? 0 : 1;
}
