// Fuzz target: any bytes as a replay file, through the strict reader and, when it
// accepts them, played back as the game's input would be, step by step.
#include <cstdint>
#include <string>

#include "game/version.h"
#include "input/replay_format.h"
#include "input/replay_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Replay replay;
    if (!parse_replay(std::string((const char *)data, size), game_version(), &replay).empty())
        return 0;
    ReplaySource source(replay);
    for (long t = 0; t <= replay.end.t && t < 100000; t += 10)
        source.frame(t);
    return 0;
}
