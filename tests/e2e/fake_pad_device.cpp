// A stand-in for the kernel's joystick devices, loaded into the game with LD_PRELOAD
// by the pad tests. Opening /dev/input/jsN opens the FIFO named by QUEBRAPAU_FAKE_PAD_N
// instead (absent: no such device), and the joystick ioctls on it answer as a common
// pad does: eight axes (left stick, left trigger, right stick, right trigger, d-pad)
// and eleven buttons. With QUEBRAPAU_FAKE_PAD_N_ACCELEROMETER set, device N answers
// as a laptop's accelerometer does instead: three axes (x, y, z) and no button.
// The test writes js_event records into the FIFO.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

namespace {

const int kMaxPads = 8;
int pad_fds[kMaxPads] = {-1, -1, -1, -1, -1, -1, -1, -1};
bool accelerometer[kMaxPads] = {};

// The fake device that fd is, or -1 when it is none.
int device_of(int fd)
{
    for (int n = 0; n < kMaxPads; n++)
        if (pad_fds[n] >= 0 && pad_fds[n] == fd)
            return n;
    return -1;
}

using open_fn = int (*)(const char *, int, ...);
using ioctl_fn = int (*)(int, unsigned long, ...);

// Opens fake pad n: its FIFO, never blocking; -1 with ENOENT when the test gave none.
int open_pad(open_fn real, int n)
{
    char name[64];
    snprintf(name, sizeof name, "QUEBRAPAU_FAKE_PAD_%d", n);
    const char *fifo = n < kMaxPads ? getenv(name) : nullptr;
    if (!fifo) {
        errno = ENOENT;
        return -1;
    }
    int fd = real(fifo, O_RDONLY | O_NONBLOCK);
    if (fd >= 0)
        pad_fds[n] = fd;
    snprintf(name, sizeof name, "QUEBRAPAU_FAKE_PAD_%d_ACCELEROMETER", n);
    accelerometer[n] = getenv(name) != nullptr;
    return fd;
}

}   // namespace

extern "C" int open(const char *path, int flags, ...)
{
    static open_fn real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    int n = -1;
    char rest = 0;
    if (sscanf(path, "/dev/input/js%d%c", &n, &rest) == 1 || sscanf(path, "/dev/js%d%c", &n, &rest) == 1)
        return open_pad(real, n);
    return real(path, flags, mode);
}

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    static ioctl_fn real = reinterpret_cast<ioctl_fn>(dlsym(RTLD_NEXT, "ioctl"));
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    const int n = device_of(fd);
    if (n < 0)
        return real(fd, request, arg);
    if (request == JSIOCGVERSION) {
        *static_cast<unsigned *>(arg) = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *static_cast<unsigned char *>(arg) = accelerometer[n] ? 3 : 8;
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *static_cast<unsigned char *>(arg) = accelerometer[n] ? 0 : 11;
        return 0;
    }
    if ((request & ~(unsigned long)(IOCSIZE_MASK)) == JSIOCGNAME(0)) {
        const char *name = accelerometer[n] ? "Test Accelerometer" : "Test Pad";
        snprintf(static_cast<char *>(arg), _IOC_SIZE(request), "%s", name);
        return int(strlen(name));
    }
    errno = EINVAL;
    return -1;
}
