// Writing the replay of the game being played; see recorder.h.
#include "input/recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "input/replay_format.h"

namespace {

const char *const EXTENSION = ".replay";

std::mutex lock;       // the timer thread adds, main writes out
std::string pending;   // lines not yet written
bool recording = false;
InputFrame last = {};   // the frame of the latest line
int fd = -1;
std::string path;

// Makes dir and every missing directory above it; "" or what went wrong.
std::string make_directories(const std::string &dir)
{
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at < dir.size() && dir[at] != '/')
            continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return part + ": " + strerror(errno);
    }
    return "";
}

// True for a name this game gave a replay: it begins with a digit and ends in .replay.
bool is_replay_name(const std::string &name)
{
    size_t n = strlen(EXTENSION);
    return name.size() > n && name[0] >= '0' && name[0] <= '9' && name.compare(name.size() - n, n, EXTENSION) == 0;
}

// Removes the oldest replays beyond KEPT_REPLAYS; the names sort by date and time.
void keep_newest(const std::string &dir)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent *entry = readdir(d))
        if (is_replay_name(entry->d_name))
            names.push_back(entry->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i + KEPT_REPLAYS < names.size(); i++)
        unlink((dir + "/" + names[i]).c_str());
}

// Opens a new file named by the date and time in dir; "" or what went wrong.
std::string open_new_file(const std::string &dir)
{
    char stamp[32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name;
    for (int n = 1; n < 100; n++) {
        name = dir + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + EXTENSION;
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            path = name;
            return "";
        }
        if (errno != EEXIST)
            return name + ": " + strerror(errno);
    }
    return name + ": too many games this second";
}

// Stops recording after a failure: says it once and removes the unfinished file.
void give_up(const std::string &why)
{
    fprintf(stderr, "quebrapau: this game is not recorded: %s\n", why.c_str());
    if (fd >= 0)
        close(fd);
    if (!path.empty())
        unlink(path.c_str());
    fd = -1;
    path.clear();
    std::lock_guard<std::mutex> guard(lock);
    recording = false;
    pending.clear();
}

// Adds a line for main to write out.
void add(const std::string &line)
{
    std::lock_guard<std::mutex> guard(lock);
    if (recording)
        pending += line;
}

}   // namespace

std::string replay_directory(void)
{
    const char *data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/quebrapau/replays";
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/quebrapau/replays";
    return "";
}

bool start_recording(const char *game_version, int players, unsigned seed)
{
    std::string dir = replay_directory();
    std::string fault = dir.empty() ? "neither XDG_DATA_HOME nor HOME is set" : make_directories(dir);
    if (fault.empty())
        fault = open_new_file(dir);
    if (!fault.empty()) {
        give_up(fault);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        recording = true;
        last = empty_frame();
        pending = replay_header(game_version, players, seed);
    }
    keep_newest(dir);
    flush_recording();
    return fd >= 0;
}

void record_frame(long t, const InputFrame &frame)
{
    if (same_frame(frame, last))
        return;
    add(change_line(t, last, frame));
    last = frame;
}

void record_check(long t, unsigned checksum) { add(check_line(t, checksum)); }

void record_end(long t, unsigned checksum, const char *how) { add(end_line(t, checksum, how)); }

void flush_recording(void)
{
    std::string out;
    {
        std::lock_guard<std::mutex> guard(lock);
        out.swap(pending);
    }
    for (size_t at = 0; fd >= 0 && at < out.size();) {
        ssize_t n = write(fd, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            give_up(path + ": " + strerror(n < 0 ? errno : ENOSPC));
            return;
        }
        at += (size_t)n;
    }
}

void finish_recording(void)
{
    flush_recording();
    if (fd >= 0 && close(fd) != 0) {
        int error = errno;
        fd = -1;
        give_up(path + ": " + strerror(error));
    }
    fd = -1;
    std::lock_guard<std::mutex> guard(lock);
    recording = false;
}

std::string recording_path(void) { return path; }
