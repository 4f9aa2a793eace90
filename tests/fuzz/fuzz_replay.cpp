// Fuzz target: any bytes as a replay file, through the strict reader and, when it
// accepts them, played back as the game's input would be, step by step. The same
// bytes are read again from a file, a piece at a time as --replay reads them: the
// two readings must agree.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/version.h"
#include "input/replay_format.h"
#include "input/replay_source.h"

// The bytes read back from a file in memory; aborts when that reading differs.
static void read_as_a_file(const uint8_t *data, size_t size, const std::string &fault, const Replay &replay)
{
    static int fd = memfd_create("replay", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size)
        abort();
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    Replay from_file;
    std::string file_fault = read_replay_file(path, game_version(), &from_file);
    if (file_fault != fault || from_file.changes.size() != replay.changes.size() ||
        from_file.checks.size() != replay.checks.size() || from_file.end.t != replay.end.t ||
        from_file.cut_short != replay.cut_short)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Replay replay;
    std::string fault = parse_replay(std::string((const char *)data, size), game_version(), &replay);
    read_as_a_file(data, size, fault, replay);
    if (!fault.empty())
        return 0;
    ReplaySource source(replay);
    for (long t = 0; t <= replay.end.t && t < 100000; t += 10)
        source.frame(t);
    return 0;
}
