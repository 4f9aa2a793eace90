// The replay reader's peak memory on the largest files it reads: makes each in a
// scratch file (MAX_REPLAY_BYTES of a change at every other step with its checks,
// the most changes a file can hold; and of empty lines), reads it with
// read_replay_file, and prints how far each read raised the process's peak
// resident memory. Usage: replay_memory
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/version.h"
#include "input/replay_format.h"

// The process's peak resident memory so far, in kB.
static long peak_kb(void)
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes `text` plus lines made by `next` up to MAX_REPLAY_BYTES into a new scratch file.
template <typename Next>
static std::string write_largest(const char *name, const std::string &header, Next next)
{
    std::string path = std::string("/tmp/quebrapau-") + name + "-XXXXXX";
    int fd = mkstemp(&path[0]);
    FILE *out = fdopen(fd, "w");
    long size = (long)header.size();
    fputs(header.c_str(), out);
    for (long t = 10;; t += 10) {
        std::string line = next(t);
        if (size + (long)line.size() > MAX_REPLAY_BYTES)
            break;
        fputs(line.c_str(), out);
        size += (long)line.size();
    }
    fclose(out);
    return path;
}

// Reads the file and prints what it held and the peak's rise; removes the file.
static void measure(const char *name, const std::string &path)
{
    long before = peak_kb();
    Replay replay;
    std::string fault = read_replay_file(path.c_str(), game_version(), &replay);
    printf("%-26s %s: %zu changes, %zu checks; peak memory +%ld kB (%ld kB in all)\n", name,
           fault.empty() ? (replay.cut_short ? "read, cut short" : "read") : fault.c_str(), replay.changes.size(),
           replay.checks.size(), peak_kb() - before, peak_kb());
    unlink(path.c_str());
}

int main(void)
{
    std::string header = replay_header(game_version(), 2, 7);
    bool held = false;
    auto changes = [&](long t) {
        if (t % REPLAY_CHECK_MS == 0)
            return check_line(t, 0);
        held = !held;
        return std::to_string(t) + (held ? " +pause\n" : " -pause\n");
    };
    // The smaller first: the peak only rises.
    measure("empty lines", write_largest("newlines", header, [](long) { return std::string("\n"); }));
    measure("changes at every step", write_largest("changes", header, changes));
    return 0;
}
