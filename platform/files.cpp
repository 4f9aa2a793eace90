// Small file helpers; see files.h.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int make_dirs(const std::string &dir, std::string *failed)
{
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/')
            continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) == 0 || errno == EEXIST)
            continue;
        int error = errno;
        if (failed)
            *failed = part;
        return error;
    }
    return 0;
}

std::string xdg_dir(const char *variable, const char *home_part)
{
    const char *set = getenv(variable);
    if (set && set[0] == '/')
        return set;
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/" + home_part;
    return "";
}

// Reads into *text until the end of the file or more than max bytes; 0 or the
// error of the read that failed.
static int read_up_to(int fd, size_t max, std::string *text)
{
    text->resize(max + 1);
    size_t got = 0;
    while (got < max + 1) {
        ssize_t n = read(fd, &(*text)[got], max + 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    text->resize(got);
    return 0;
}

// Why the open file cannot be read as a small text, or "".
static std::string read_open_file(int fd, size_t max, std::string *text)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return std::string("cannot be read (") + strerror(errno) + ")";
    if (S_ISDIR(st.st_mode))
        return "is a directory";
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (int error = read_up_to(fd, max, text))
        return std::string("cannot be read (") + strerror(error) + ")";
    if (text->size() > max)
        return "is larger than " + std::to_string(max) + " bytes";
    return "";
}

FileRead read_bounded_file(const std::string &path, size_t max, std::string *text, std::string *problem)
{
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return FileRead::MISSING;
    if (fd < 0) {
        *problem = std::string("cannot be read (") + strerror(errno) + ")";
        return FileRead::FAILED;
    }
    *problem = read_open_file(fd, max, text);
    close(fd);
    if (problem->empty())
        return FileRead::READ;
    text->clear();
    return FileRead::FAILED;
}
