// A replay's cost: a five-minute two-player game recorded once, then checked as
// --verify checks it (virtual time, nothing drawn), with the size of its file.
// QUEBRAPAU_BENCH_REPLAY=FILE keeps the recording there, to time the whole process:
//   cd data && time ../build/test/quebrapau --verify FILE
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_stage.h"
#include "game/game.h"
#include "game/replay_modes.h"
#include "game/session.h"
#include "game/version.h"
#include "input/recorder.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"

namespace {

const long GAME_MS = 5 * 60 * 1000;

// Plays five minutes of the fighters, recorded into dir; returns the file.
std::string record_five_minutes(const std::string &dir)
{
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    Fighters fighters;
    sched_hold();
    begin_session({&fighters, 2024, 2, true, nullptr});
    {
        Game game(CHOICE_TWO_PLAYERS);
        sched_release();
        for (long t = 0; t < GAME_MS && !current_stage->quit; t += 1000)
            sched_advance(1000);
        sched_stop();
        end_session();
        free_current_stage();   // while the players live
    }
    sched_reset();
    trace_take();
    return recording_path();
}

void BM_VerifyFiveMinuteTwoPlayerGame(benchmark::State &state)
{
    take_down_stage();
    char dir[] = "/tmp/quebrapau-bench-XXXXXX";
    mkdtemp(dir);
    std::string file = record_five_minutes(dir);
    Replay replay;
    std::string fault = read_replay_file(file.c_str(), game_version(), &replay);
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    trace_to_nowhere();
    for (auto _ : state) {
        check_replay(replay);
        state.PauseTiming();
        if (!session_parting().empty())
            state.SkipWithError(session_parting().c_str());
        sched_reset();
        state.ResumeTiming();
    }
    trace_to_buffer();
    state.counters["game_s"] = replay.end.t / 1000.0;
    state.counters["file_bytes"] = (double)std::filesystem::file_size(file);
    state.counters["changes"] = (double)replay.changes.size();
    state.SetLabel(replay.how);
    if (const char *keep = getenv("QUEBRAPAU_BENCH_REPLAY"))   // for a whole-process --verify
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_VerifyFiveMinuteTwoPlayerGame)->Unit(benchmark::kMillisecond);

}   // namespace
