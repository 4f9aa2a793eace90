// Cost of the work done on the timer thread every 100 ms: composing a frame beside
// its floor (the same drawing without our logic), the collision pass (run once per
// character update), the depth sort, and presenting the frame at the window's scale.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_stage.h"
#include "characters/boneco.h"
#include "interaction/collision.h"
#include "platform/present.h"
#include "platform/trace.h"
#include "render/render.h"
#include "stage/estagio.h"

namespace {

void BM_RenderFrame(benchmark::State &state)
{
    build_stage(6);
    for (auto _ : state) {
        render_frame();
        trace_take();
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// The floor of a frame: clear, the masked background window, the same six sprites
// and the same two names and health figures, the frame put on the screen.
void BM_FrameFloor(benchmark::State &state)
{
    build_stage(6);
    Estagio *stage = current_stage;
    int blue = makecol(0, 0, 255);
    for (auto _ : state) {
        clear_bitmap(stage->buffer);
        masked_blit(stage->background->image, stage->buffer, stage->background->scroll_x, 0, 0, 0,
                    1024, 768);
        for (int i = 0; i < stage->count; i++) {
            const Boneco *c = stage->objects[i];
            if (c->kind != 0) {
                textout_ex(stage->buffer, font, c->name, c->kind == 1 ? 0 : 500, 0, blue, -1);
                textout_ex(stage->buffer, font, "100", c->kind == 1 ? 0 : 500, 10, blue, -1);
            }
            draw_sprite(stage->buffer, c->image, c->x, c->y);
        }
        present(stage->buffer);
    }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

// One collision pass over 6 and over 20 characters.
void BM_UpdateCollisions(benchmark::State &state)
{
    build_stage((int)state.range(0));
    for (auto _ : state)
        update_collisions();
}
BENCHMARK(BM_UpdateCollisions)->Arg(6)->Arg(20);

void BM_SortByDepth(benchmark::State &state)
{
    build_stage(6);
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

}   // namespace
