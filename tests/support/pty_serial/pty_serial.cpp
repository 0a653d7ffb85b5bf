/*
 * Defines lstat's entry point, readlink and ioctl in the program itself, so that calls from the
 * libraries it loads arrive here first. Paths below the pts folder of sysfs and modem-bit requests
 * on pty slaves are answered from here; other calls go on to the C library. The ioctl side records
 * the bits per descriptor under a mutex, and modemBits() reads them back by path.
 */
#include "pty_serial.h"

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

namespace {

constexpr const char kSysPts[] = "/sys/class/tty/pts/";

std::mutex &bitsMutex()
{
    static std::mutex m;
    return m;
}

// By descriptor: the slave's device number and its modem bits.
std::map<int, std::pair<dev_t, int>> &bitsByFd()
{
    // Built on first use, so an ioctl made while other static objects are still being set up finds
    // a working map.
    static std::map<int, std::pair<dev_t, int>> bits;
    return bits;
}

// Sets `device` only when it returns true.
bool isPtySlave(int fd, dev_t *device)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // Unix98 pty slaves: majors 136 to 143.
    const unsigned int major = major(st.st_rdev);
    if (major < 136 || major > 143)
        return false;
    *device = st.st_rdev;
    return true;
}

bool isSysPts(const char *path)
{
    // sizeof counts the terminating zero, hence the - 1 for a prefix match. A null path is no
    // match and goes on to the real call.
    return path && std::strncmp(path, kSysPts, sizeof kSysPts - 1) == 0;
}

using ReadlinkFn = ssize_t (*)(const char *, char *, size_t);
using IoctlFn = int (*)(int, unsigned long, void *);

} // namespace

extern "C" {

int __lxstat(int, const char *path, struct stat *buf)
{
    if (isSysPts(path)) {
        std::memset(buf, 0, sizeof *buf);
        // The mode alone marks the entry as a symbolic link; the other fields stay zero.
        buf->st_mode = S_IFLNK | 0777;
        return 0;
    }
    return ::lstat(path, buf);
}

ssize_t readlink(const char *path, char *buf, size_t size)
{
    // RTLD_NEXT skips this definition; a plain lookup could find this very function and recurse
    // without end.
    static const auto real = reinterpret_cast<ReadlinkFn>(dlsym(RTLD_NEXT, "readlink"));
    if (isSysPts(path)) {
        const char target[] = "../../devices/virtual/tty/pts";
        // As with the real call, the text is cut to `size` and gets no terminating zero.
        const size_t n = std::min(size, sizeof target - 1);
        std::memcpy(buf, target, n);
        return ssize_t(n);
    }
    return real(path, buf, size);
}

int ioctl(int fd, unsigned long request, ...)
{
    static const auto real = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    dev_t device = 0;
    if ((request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET)
        && isPtySlave(fd, &device)) {
        std::lock_guard lock(bitsMutex());
        auto &entry = bitsByFd()[fd];
        // Descriptor numbers are reused: when 5 was one slave and is now another, the old bits are
        // dropped and it starts from 0.
        if (entry.first != device)
            entry = {device, 0};
        int *bits = static_cast<int *>(argument);
        // For example, from 0 a TIOCMBIS with 6 gives 6, then a TIOCMBIC with 4 leaves 2; TIOCMSET
        // overwrites whatever was there.
        switch (request) {
        case TIOCMGET:
            *bits = entry.second;
            break;
        case TIOCMBIS:
            entry.second |= *bits;
            break;
        case TIOCMBIC:
            entry.second &= ~*bits;
            break;
        default:
            entry.second = *bits;
            break;
        }
        return 0;
    }
    return real(fd, request, argument);
}

} // extern "C"

int PtySerial::modemBits(const QString &slavePath)
{
    struct stat st {};
    if (::stat(slavePath.toLocal8Bit().constData(), &st) != 0)
        return -1;
    std::lock_guard lock(bitsMutex());
    for (const auto &[fd, entry] : bitsByFd()) {
        dev_t device = 0;
        // Entries outlive a close, so the descriptor is checked again: one since closed or opened
        // on something else does not count.
        if (entry.first == st.st_rdev && isPtySlave(fd, &device) && device == st.st_rdev)
            return entry.second;
    }
    return -1;
}
