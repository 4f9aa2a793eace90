// Opening a regular file without blocking; see regular_file.h.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What kind of thing a path is when it is not a regular file.
std::string not_regular(mode_t mode, const char *kind)
{
    const char *is = S_ISDIR(mode)                    ? "is a directory"
                     : S_ISFIFO(mode)                 ? "is a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "is a device"
                     : S_ISSOCK(mode)                 ? "is a socket"
                                                      : "is not a regular file";
    // For example, a directory with kind "picture file" gives "is a directory, not a picture
    // file".
    return std::string(is) + ", not a " + kind;
}

}   // namespace

int open_regular(const char *path, const char *kind, std::string *problem)
{
    // O_NONBLOCK lets open return at once on a FIFO with no writer; O_NOCTTY keeps a terminal from
    // becoming the controlling one. The checks below use fstat on this descriptor, so the file
    // judged is the file opened.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *problem = std::string("cannot be opened: ") + strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        *problem = std::string("cannot be read: ") + strerror(errno);
    else if (!S_ISREG(st.st_mode))
        *problem = not_regular(st.st_mode, kind);
    // Only tested, never cleared: problem must arrive empty, or even a regular file is closed and
    // refused.
    if (!problem->empty()) {
        close(fd);
        return -1;
    }
    return fd;
}

ssize_t read_at(int fd, unsigned char *into, size_t size, uint64_t at)
{
    size_t done = 0;
    while (done < size) {
        // Each pass continues at the next unread offset; pread leaves the descriptor's own
        // position unchanged.
        ssize_t n = pread(fd, into + done, size - done, (off_t)(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += (size_t)n;
    }
    return (ssize_t)done;
}

int64_t file_size(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 ? (int64_t)st.st_size : -1;
}
