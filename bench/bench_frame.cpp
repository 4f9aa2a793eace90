// Cost of the work done on the timer thread every 100 ms: composing a frame,
// the collision pass (run once per character update), the depth sort, and
// presenting the frame at the window's scale.
// Run: build/test/bench/benchmarks (from any folder; it finds data/ itself).
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "characters/boneco.h"
#include "interaction/collision.h"
#include "platform/present.h"
#include "platform/trace.h"
#include "render/render.h"
#include "stage/estagio.h"

namespace {

// A stage with two players and four enemies on screen, spread over the floor band.
void build_full_stage(int enemies)
{
    if (current_stage)
        return;
    current_stage = new Estagio(70, 2);
    static Boneco one(PLAYER_ONE_SHEET, 1, 100, 420, 70);
    static Boneco two(PLAYER_TWO_SHEET, 2, 300, 560, 70);
    for (int n = 0; n < enemies; n++) {
        Boneco *e = new Boneco(n % 2 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET, 0, 0, 0, 70);
        e->x = 450 + n * 110;
        e->y = 450 + (n * 53) % 200;
    }
    trace_take();
}

void BM_RenderFrame(benchmark::State &state)
{
    build_full_stage(4);
    for (auto _ : state) {
        render_frame();
        trace_take();
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

void BM_UpdateCollisions(benchmark::State &state)
{
    build_full_stage(4);
    for (auto _ : state)
        update_collisions();
}
BENCHMARK(BM_UpdateCollisions);

void BM_SortByDepth(benchmark::State &state)
{
    build_full_stage(4);
    for (auto _ : state) {
        for (int i = 0; i < current_stage->count; i++)
            current_stage->objects[i]->y = 300 + (i * 97 + (int)state.iterations()) % 400;
        sort_by_depth(current_stage, 0, current_stage->count - 1);
    }
}
BENCHMARK(BM_SortByDepth);

// Putting a finished frame on a screen state.range(0) pixels wide (768, 1024, 2048:
// --scale 0.75, 1 and 2), a memory bitmap standing in for the window.
void BM_Present(benchmark::State &state)
{
    int width = (int)state.range(0);
    BITMAP *frame = load_bitmap("menu1.bmp", NULL);
    BITMAP *window = screen;
    screen = create_bitmap(width, width * 3 / 4);
    for (auto _ : state)
        present(frame);
    destroy_bitmap(screen);
    screen = window;
    destroy_bitmap(frame);
}
BENCHMARK(BM_Present)->Arg(768)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    screen = create_bitmap(1024, 768);
    if (chdir(DATA_DIR) != 0)
        return 1;
    trace_to_buffer();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
