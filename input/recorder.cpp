// Writing the replay of the game being played; see recorder.h.
#include "input/recorder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
#include "platform/files.h"

namespace {

const char *const EXTENSION = ".replay";
// Kept free under the reader's limit for the last step's change and the end line.
const long END_ROOM = 2 * (long)MAX_REPLAY_LINE;

std::mutex lock;       // the timer thread adds, main writes out
std::string pending;   // lines not yet written
bool recording = false;
long bytes = 0;        // the file's length once pending is written
long limit = 0;        // the most it may hold; 0: MAX_REPLAY_BYTES
long capped_at = -1;   // the time of the line that did not fit, -1 while all fit
bool cap_said = false;
InputFrame last = {};   // the frame of the latest line
int fd = -1;
std::string path;

// Makes dir and every missing directory above it; "" or what went wrong.
std::string directories_made(const std::string &dir)
{
    std::string failed;
    int error = make_dirs(dir, &failed);
    return error ? failed + ": " + strerror(error) : "";
}

// A recording of the game's own in the directory: its name, and what the name tells.
struct Recording : RecordingName {
    std::string name;
};

// Reads `digits` decimal digits at name[at] into *value, within [low, high].
bool read_field(const std::string &name, size_t at, size_t digits, int low, int high, int *value)
{
    if (at + digits > name.size())
        return false;
    int n = 0;
    for (size_t i = at; i < at + digits; i++) {
        if (name[i] < '0' || name[i] > '9')
            return false;
        n = n * 10 + (name[i] - '0');
    }
    *value = n;
    return n >= low && n <= high;
}

// Reads name into *recording; false when it is not one of the game's.
bool recording_named(const std::string &name, Recording *recording)
{
    recording->name = name;
    return read_recording_name(name, recording);
}

// The game's own recordings in dir that are regular files, oldest first.
std::vector<Recording> recordings_in(const std::string &dir)
{
    std::vector<Recording> found;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return found;
    Recording r;
    struct stat about;
    while (dirent *entry = readdir(d))
        if (recording_named(entry->d_name, &r) && fstatat(dirfd(d), entry->d_name, &about, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(about.st_mode))
            found.push_back(r);
    closedir(d);
    std::sort(found.begin(), found.end(), [](const Recording &a, const Recording &b) {
        return a.when != b.when ? a.when < b.when : a.sequence != b.sequence ? a.sequence < b.sequence : a.name < b.name;
    });
    return found;
}

// Removes the file at `file` unless a game holds it open (locked); true when removed.
bool remove_unless_in_use(const std::string &file)
{
    int f = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0)
        return false;
    bool removed = flock(f, LOCK_EX | LOCK_NB) == 0 && unlink(file.c_str()) == 0;
    close(f);
    return removed;
}

// Removes the oldest of the game's recordings beyond KEPT_REPLAYS, never `writing`
// (the one this game writes) nor one that another game holds; one line when more
// than KEPT_REPLAYS remain.
void keep_newest(const std::string &dir, const std::string &writing)
{
    std::vector<Recording> all = recordings_in(dir);
    size_t excess = all.size() > (size_t)KEPT_REPLAYS ? all.size() - KEPT_REPLAYS : 0, removed = 0;
    for (size_t i = 0; i < all.size() && removed < excess; i++)
        if (all[i].name != writing && remove_unless_in_use(dir + "/" + all[i].name))
            removed++;
    if (removed < excess)
        fprintf(stderr, "quebrapau: %s keeps %zu recordings, more than %d: the others are in use or cannot be removed\n",
                dir.c_str(), all.size() - removed, KEPT_REPLAYS);
}

// Opens a new file in dir named by the date and time in UTC, and locks it against
// another game's pruning; "" or what went wrong.
std::string open_new_file(const std::string &dir)
{
    char stamp[32];
    time_t now = time(nullptr);
    struct tm utc;
    gmtime_r(&now, &utc);
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%SZ", &utc);
    std::string name;
    for (int n = 1; n < 100; n++) {
        name = stamp + (n > 1 ? "-" + std::to_string(n) : "") + EXTENSION;
        fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            path = dir + "/" + name;
            flock(fd, LOCK_EX | LOCK_NB);   // a new file: nobody else holds it
            return "";
        }
        if (errno != EEXIST)
            return dir + "/" + name + ": " + strerror(errno);
    }
    return dir + "/" + name + ": too many games this second";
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

// Adds a line at t for main to write out, keeping `room` bytes free after it. A line
// that does not fit stops the recording there: the file ends as a cut one does, and
// plays to its last line.
void add(long t, const std::string &line, long room)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!recording)
        return;
    if (bytes + (long)line.size() + room > recording_limit()) {
        recording = false;
        capped_at = t;
        return;
    }
    pending += line;
    bytes += (long)line.size();
}

// Says once, from main, that the recording reached the reader's limit.
void say_cap(void)
{
    long at;
    {
        std::lock_guard<std::mutex> guard(lock);
        at = cap_said ? -1 : capped_at;
        cap_said = cap_said || capped_at >= 0;
    }
    if (at >= 0)
        fprintf(stderr, "quebrapau: %s stops at %.1f s: a recording is %ld bytes at most\n", path.c_str(), at / 1000.0,
                recording_limit());
}

}   // namespace

bool read_recording_name(const std::string &name, RecordingName *recording)
{
    struct tm when = {};
    int year, month;
    const size_t at[] = {4, 7, 10, 13, 16};
    const char seps[] = "--_--";
    for (int i = 0; i < 5; i++)
        if (name.size() <= at[i] || name[at[i]] != seps[i])
            return false;
    if (!read_field(name, 0, 4, 1970, 9999, &year) || !read_field(name, 5, 2, 1, 12, &month) ||
        !read_field(name, 8, 2, 1, 31, &when.tm_mday) || !read_field(name, 11, 2, 0, 23, &when.tm_hour) ||
        !read_field(name, 14, 2, 0, 59, &when.tm_min) || !read_field(name, 17, 2, 0, 60, &when.tm_sec))
        return false;
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    size_t rest = 19;
    bool utc = rest < name.size() && name[rest] == 'Z';
    rest += utc;
    recording->sequence = 1;
    if (rest < name.size() && name[rest] == '-') {
        size_t digits = rest + 2 < name.size() && name[rest + 2] >= '0' && name[rest + 2] <= '9' ? 2 : 1;
        if (name[rest + 1] == '0' || !read_field(name, rest + 1, digits, 2, 99, &recording->sequence))
            return false;
        rest += 1 + digits;
    }
    if (name.compare(rest, std::string::npos, EXTENSION) != 0)
        return false;
    when.tm_isdst = -1;
    recording->when = utc ? timegm(&when) : mktime(&when);
    return true;
}

std::string replay_directory(void)
{
    std::string data = xdg_dir("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/quebrapau/replays";
}

bool start_recording(const char *game_version, int players, unsigned seed, bool assist)
{
    std::string dir = replay_directory();
    std::string fault = dir.empty() ? "neither XDG_DATA_HOME nor HOME is set" : directories_made(dir);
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
        pending = replay_header(game_version, players, seed, assist);
        bytes = (long)pending.size();
        capped_at = -1;
        cap_said = false;
    }
    keep_newest(dir, path.substr(dir.size() + 1));
    flush_recording();
    return fd >= 0;
}

void record_frame(long t, const InputFrame &frame)
{
    if (same_frame(frame, last))
        return;
    add(t, change_line(t, last, frame), END_ROOM);
    last = frame;
}

void record_check(long t, unsigned checksum) { add(t, check_line(t, checksum), END_ROOM); }

void record_end(long t, unsigned checksum, const char *how) { add(t, end_line(t, checksum, how), 0); }

void flush_recording(void)
{
    std::string out;
    {
        std::lock_guard<std::mutex> guard(lock);
        out.swap(pending);
    }
    say_cap();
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

long recording_limit(void) { return limit > 0 ? limit : MAX_REPLAY_BYTES; }

void set_recording_limit(long bytes) { limit = bytes; }
