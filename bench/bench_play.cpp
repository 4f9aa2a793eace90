// Cost of the moments of play that once held the timer thread up: the spawn of a
// wave of four, the change of stage, and one virtual second of a two-player fight.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include "bench/bench_stage.h"
#include "characters/boneco.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/enemy_pool.h"
#include "stage/estagio.h"
#include "stage/waves.h"

namespace {

// Four enemies made as a wave makes them, then taken out again untimed.
void BM_SpawnWaveOfFour(benchmark::State &state)
{
    build_stage(2);
    for (auto _ : state) {
        for (int k = 0; k < 4; k++)
            make_enemy(k % 2 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET, 70);
        state.PauseTiming();
        while (current_stage->count > 2)
            remove_object(current_stage, current_stage->objects[current_stage->count - 1]);
        trace_take();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnWaveOfFour)->Unit(benchmark::kMicrosecond);

// The first stage giving way to the second, then put back untimed.
void BM_ChangeOfStage(benchmark::State &state)
{
    build_stage(2);
    Cenario *background = current_stage->background;
    BITMAP *street = background->image;
    for (auto _ : state) {
        next_stage();
        state.PauseTiming();
        current_stage->stage_number = 0;
        background->image = street;
        background->floor_top = 530;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeOfStage)->Unit(benchmark::kMicrosecond);

// One virtual second of two players walking and striking among a wave, every
// callback run as the game runs it, the players' health kept up.
void BM_OneSecondOfTwoPlayerFight(benchmark::State &state)
{
    build_stage(2);
    int step = 0;
    for (auto _ : state) {
        const int keys_one[] = {KEY_RIGHT, KEY_0_PAD, KEY_LEFT, KEY_0_PAD};
        const int keys_two[] = {KEY_G, KEY_E, KEY_D, KEY_E};
        for (int k : keys_one)
            key[k] = 0;
        for (int k : keys_two)
            key[k] = 0;
        key[keys_one[step % 4]] = key[keys_two[step % 4]] = 1;
        step += 1;
        for (int i = 0; i < current_stage->count; i++)
            if (current_stage->objects[i]->kind != 0)
                current_stage->objects[i]->health = 100;
        sched_advance(1000);
        trace_take();
    }
}
BENCHMARK(BM_OneSecondOfTwoPlayerFight)->Unit(benchmark::kMillisecond);

}   // namespace
