// Preloaded into a program under test (LD_PRELOAD): makes the k-th I/O call on files in one
// folder fail with a chosen errno, the way a full disk, a failing device or a revoked right
// would. Counted calls: open (every variant), write, fsync, fdatasync, rename, link and close,
// each on a path in the folder or on a descriptor opened there.
//
//   HLJ_FAULT_DIR     the folder (with a trailing slash); nothing else is counted
//   HLJ_FAULT_AT      the call that fails, from 1; 0 or unset: none, the calls are only counted
//   HLJ_FAULT_ERRNO   its errno (a number)
//   HLJ_FAULT_REPORT  a file that gets "CALLS FIRED NAME" when the program ends: how many calls
//                     were counted, whether the fault was injected and into which call
//   HLJ_NO_TMPFILE    when set, every open with O_TMPFILE fails with EOPNOTSUPP (anywhere, not
//                     counted), as on a file system that makes no unnamed files
//   HLJ_READ_FAIL_ON  a file (its path as opened) whose HLJ_READ_FAIL_AT-th read, from 1, fails
//                     with EIO, as a failing device does part way through; independent of the
//                     folder above
//   HLJ_VANISH        a file removed, as another program would, when HLJ_VANISH_ON (the same
//                     file unless set) is first opened; independent of the folder above
//
// POSIX only; a test tool, never part of the product.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxFd = 1 << 16;

struct State {
    const char *dir = nullptr;
    size_t dirLength = 0;
    long at = 0;
    int error = 0;
    std::atomic<long> calls{0};
    std::atomic<bool> fired{false};
    const char *firedName = "-";
    std::atomic<bool> tracked[kMaxFd] = {};
    const char *vanish = nullptr;
    const char *vanishOn = nullptr;
    std::atomic<bool> vanished{false};
    bool noTmpfile = false;
    const char *readFailOn = nullptr;
    long readFailAt = 0;
    std::atomic<long> reads{0};
    std::atomic<bool> watched[kMaxFd] = {};
};

State &state()
{
    static State *s = [] {
        auto *st = new State;
        st->dir = std::getenv("HLJ_FAULT_DIR");
        st->dirLength = st->dir ? std::strlen(st->dir) : 0;
        if (const char *at = std::getenv("HLJ_FAULT_AT"))
            st->at = std::atol(at);
        if (const char *error = std::getenv("HLJ_FAULT_ERRNO"))
            st->error = std::atoi(error);
        st->noTmpfile = std::getenv("HLJ_NO_TMPFILE") != nullptr;
        st->readFailOn = std::getenv("HLJ_READ_FAIL_ON");
        if (const char *at = std::getenv("HLJ_READ_FAIL_AT"))
            st->readFailAt = std::atol(at);
        st->vanish = std::getenv("HLJ_VANISH");
        st->vanishOn = std::getenv("HLJ_VANISH_ON") ? std::getenv("HLJ_VANISH_ON") : st->vanish;
        return st;
    }();
    return *s;
}

template <class F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// In the folder, or the folder itself (where a temporary file is opened unnamed).
bool inDir(const char *path)
{
    const State &s = state();
    if (!path || !s.dirLength)
        return false;
    const size_t length = std::strlen(path);
    return std::strncmp(path, s.dir, length < s.dirLength ? length : s.dirLength) == 0 &&
           length + 1 >= s.dirLength;
}

bool trackedFd(int fd)
{
    return fd >= 0 && fd < kMaxFd && state().tracked[fd].load();
}

void track(int fd, bool on)
{
    if (fd >= 0 && fd < kMaxFd)
        state().tracked[fd].store(on);
}

// Removes the vanishing file once, when its trigger is opened.
void vanishOn(const char *path)
{
    State &s = state();
    if (s.vanish && path && std::strcmp(path, s.vanishOn) == 0 && !s.vanished.exchange(true))
        ::unlink(s.vanish);
}

// Counts a call; true when this one is to fail (errno is set).
bool inject(const char *name)
{
    State &s = state();
    const long n = ++s.calls;
    if (s.at <= 0 || n != s.at)
        return false;
    s.fired = true;
    s.firedName = name;
    errno = s.error;
    return true;
}

struct Reporter {
    ~Reporter()
    {
        const char *path = std::getenv("HLJ_FAULT_REPORT");
        if (!path)
            return;
        State &s = state();
        char line[128];
        const int n = std::snprintf(line, sizeof line, "%ld %d %s\n", s.calls.load(),
                                    s.fired.load() ? 1 : 0, s.firedName);
        // Straight to the system: the report is no counted call.
        const int fd = next<int (*)(const char *, int, ...)>("open")(
            path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        if (next<ssize_t (*)(int, const void *, size_t)>("write")(fd, line, size_t(n)) < 0)
            std::perror("io_fault_shim");
        next<int (*)(int)>("close")(fd);
    }
} g_reporter;

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

// An unnamed temporary file refused, as a file system without them refuses it.
bool refusedTmpfile(int flags)
{
    if (!state().noTmpfile || (flags & O_TMPFILE) != O_TMPFILE)
        return false;
    errno = EOPNOTSUPP;
    return true;
}

// Watches the reads of a descriptor opened on the file whose read is to fail.
int watched(const char *path, int fd)
{
    const State &s = state();
    if (fd >= 0 && fd < kMaxFd && s.readFailOn && path && std::strcmp(path, s.readFailOn) == 0)
        state().watched[fd].store(true);
    return fd;
}

int tracked(int fd)
{
    track(fd, true);
    return fd;
}

} // namespace

extern "C" {

#define HLJ_OPEN(fn, real)                                                                         \
    int fn(const char *path, int flags, ...)                                                       \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        static auto call = next<int (*)(const char *, int, ...)>(real);                            \
        vanishOn(path);                                                                            \
        if (refusedTmpfile(flags))                                                                 \
            return -1;                                                                             \
        if (!inDir(path))                                                                          \
            return watched(path, call(path, flags, mode));                                         \
        if (inject(#fn))                                                                           \
            return -1;                                                                             \
        return watched(path, tracked(call(path, flags, mode)));                                    \
    }

HLJ_OPEN(open, "open")
HLJ_OPEN(open64, "open64")

#define HLJ_OPENAT(fn, real)                                                                       \
    int fn(int dirfd, const char *path, int flags, ...)                                            \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        static auto call = next<int (*)(int, const char *, int, ...)>(real);                       \
        vanishOn(path);                                                                            \
        if (refusedTmpfile(flags))                                                                 \
            return -1;                                                                             \
        if (!inDir(path))                                                                          \
            return watched(path, call(dirfd, path, flags, mode));                                  \
        if (inject(#fn))                                                                           \
            return -1;                                                                             \
        return watched(path, tracked(call(dirfd, path, flags, mode)));                             \
    }

HLJ_OPENAT(openat, "openat")
HLJ_OPENAT(openat64, "openat64")

// The fortified forms the compiler substitutes for open with a constant flag argument.
int __open_2(const char *path, int flags)
{
    return open(path, flags);
}
int __open64_2(const char *path, int flags)
{
    return open64(path, flags);
}

ssize_t read(int fd, void *buffer, size_t size)
{
    static auto call = next<ssize_t (*)(int, void *, size_t)>("read");
    State &s = state();
    if (fd >= 0 && fd < kMaxFd && s.watched[fd].load() && ++s.reads == s.readFailAt) {
        errno = EIO;
        return -1;
    }
    return call(fd, buffer, size);
}

ssize_t write(int fd, const void *buffer, size_t size)
{
    static auto call = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (trackedFd(fd) && inject("write"))
        return -1;
    return call(fd, buffer, size);
}

int fsync(int fd)
{
    static auto call = next<int (*)(int)>("fsync");
    if (trackedFd(fd) && inject("fsync"))
        return -1;
    return call(fd);
}

int fdatasync(int fd)
{
    static auto call = next<int (*)(int)>("fdatasync");
    if (trackedFd(fd) && inject("fdatasync"))
        return -1;
    return call(fd);
}

int close(int fd)
{
    static auto call = next<int (*)(int)>("close");
    if (fd >= 0 && fd < kMaxFd)
        state().watched[fd].store(false);
    if (!trackedFd(fd))
        return call(fd);
    track(fd, false);
    // A failed close still releases the descriptor, as on Linux.
    const bool fail = inject("close");
    const int saved = errno;
    const int result = call(fd);
    if (fail) {
        errno = saved;
        return -1;
    }
    return result;
}

int rename(const char *from, const char *to)
{
    static auto call = next<int (*)(const char *, const char *)>("rename");
    if ((inDir(from) || inDir(to)) && inject("rename"))
        return -1;
    return call(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static auto call = next<int (*)(int, const char *, int, const char *)>("renameat");
    if ((inDir(from) || inDir(to)) && inject("renameat"))
        return -1;
    return call(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    static auto call = next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    if ((inDir(from) || inDir(to)) && inject("renameat2"))
        return -1;
    return call(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    static auto call = next<int (*)(const char *, const char *)>("link");
    if ((inDir(from) || inDir(to)) && inject("link"))
        return -1;
    return call(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static auto call = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (inDir(to) && inject("linkat"))
        return -1;
    return call(fromDir, from, toDir, to, flags);
}

} // extern "C"
