// The cost of the game's copies: saving the whole state, putting it back, and
// playing steps again with nothing drawn, heard or written, in the middle of a
// two-player fight (20 s in, enemies on the stage).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_stage.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/session.h"
#include "platform/timers.h"
#include "platform/trace.h"

namespace {

Fighters fighters;
std::unique_ptr<Game> game;

// The fight, played to its 20th second in virtual time.
void start_fight(void)
{
    take_down_stage();
    sched_hold();
    begin_session({&fighters, 2024, 2, false, nullptr});
    game.reset(new Game(CHOICE_TWO_PLAYERS));
    sched_release();
    sched_advance(20000);
    trace_take();
}

void end_fight(void)
{
    sched_stop();
    end_session();
    free_current_stage();   // while the players live
    game.reset();
    sched_reset();
    trace_take();
}

// The bytes a copy holds: the record itself and its callbacks.
double bytes_of(const GameState &state)
{
    return (double)(sizeof state + state.scheduler.timers.size() * sizeof(SchedTimer));
}

void BM_SaveGameState(benchmark::State &state)
{
    start_fight();
    GameState copy;
    save_game_state(&copy);
    for (auto _ : state) {
        save_game_state(&copy);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = bytes_of(copy);
    state.counters["characters"] = current_stage->count;
    end_fight();
}
BENCHMARK(BM_SaveGameState);

void BM_RestoreGameState(benchmark::State &state)
{
    start_fight();
    GameState copy;
    save_game_state(&copy);
    for (auto _ : state) {
        restore_game_state(copy);
        benchmark::ClobberMemory();
    }
    end_fight();
}
BENCHMARK(BM_RestoreGameState);

// The state put back, then range(0) steps played again: what a correction costs
// when the guess was wrong that many steps back.
void BM_StepsPlayedAgain(benchmark::State &state)
{
    start_fight();
    GameState copy;
    save_game_state(&copy);
    long steps = state.range(0), first = 0, last = 0;
    for (auto _ : state) {
        restore_game_state(copy);
        for (long k = 0; k < steps; k++) {
            long t = run_game_step(StepKind::AGAIN_GUESSED);
            (k == 0 ? first : last) = t;
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["logical_ms"] = (double)(steps > 1 ? last - first : 0);
    trace_take();
    end_fight();
}
BENCHMARK(BM_StepsPlayedAgain)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

}   // namespace
