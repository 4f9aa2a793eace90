// Small file helpers; see files.h.
#include "platform/files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

namespace {

// The file a save replaces: path itself, or what it links to (the link stays). A
// link to a file not there yet names the file to make. "" with *error when the
// link cannot be followed.
std::string save_target(const std::string &path, int *error)
{
    char *real = realpath(path.c_str(), nullptr);
    if (real) {
        std::string target = real;
        free(real);
        return target;
    }
    if (errno != ENOENT) {
        *error = errno;
        return "";
    }
    char link[PATH_MAX];
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0)
        return path;   // no file yet, and no link
    link[n] = '\0';
    std::string to = link;
    return to[0] == '/' ? to : path.substr(0, path.rfind('/') + 1) + to;
}

// Writes all of text to fd; 0 or the error of the write that failed.
int write_all(int fd, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += (size_t)n;
    }
    return 0;
}

// Writes text into a new file of a name no player would give, beside target, with
// target's permissions (0644 for a new one), flushed to the disk and closed; 0 with
// its name in *fresh, or the error of the call that failed (nothing then left behind).
int write_fresh(const std::string &target, const std::string &text, std::string *fresh)
{
    struct stat old;
    mode_t mode = stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : 0644;
    size_t slash = target.rfind('/');
    std::string name = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = write_all(fd, text);
    if (!error && fchmod(fd, mode) != 0)
        error = errno;
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        unlink(name.c_str());
    else
        *fresh = name;
    return error;
}

// Flushes the folder dir to the disk, so that it keeps a new name.
void sync_dir(const std::string &dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Puts text in place of the file target: written whole beside it, then renamed over
// it; 0 or the error of the call that failed.
int replace_target(const std::string &target, const std::string &text)
{
    std::string dir = target.substr(0, target.rfind('/')), fresh;
    int error = make_dirs(dir);
    if (!error)
        error = write_fresh(target, text, &fresh);
    if (!error && rename(fresh.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(fresh.c_str());
    }
    if (!error)
        sync_dir(dir);
    return error;
}

}   // namespace

int replace_file_contents(const std::string &path, const std::string &text)
{
    int error = 0;
    std::string target = save_target(path, &error);
    return error ? error : replace_target(target, text);
}

size_t text_char_length(const unsigned char *p, size_t n)
{
    if (p[0] < 0x80)
        return (p[0] >= 0x20 && p[0] != 0x7F) || p[0] == '\t' || p[0] == '\n' || p[0] == '\r' ? 1 : 0;
    size_t length = p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                                                   : p[0] >= 0xF0 && p[0] <= 0xF4   ? 4
                                                                                    : 0;
    if (length == 0 || length > n)
        return 0;
    for (size_t i = 1; i < length; i++)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] > 0x8F))
        return 0;   // overlong, or beyond the last character
    return length;
}

