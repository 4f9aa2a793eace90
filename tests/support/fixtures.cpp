#include "support/fixtures.h"

#include <cstdlib>

#include "characters/attack.h"
#include "game/video.h"
#include "interaction/pursuit.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "render/render.h"
#include "stage/scroll.h"
#include "stage/stage_tick.h"

void reset_world(void)
{
    sched_reset();
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
    render_busy = false;
    knockback_busy = false;
    attack_ready = 1;
    attack_start_time = 0;
    attack_step = 0;
    knockback_ready = 1;
    knockback_start_x = 0;
    scroll_ready = 1;
    chase_target = 0;
    dodge_direction = 0;
    chase_waiting = 0;
    chase_wait_start = 0;
    pause_key_last = -1;
    close_requested = 0;
    srand(1);
    clear_bitmap(screen);
    trace_take();
}

void destroy_stage(void)
{
    Estagio *stage = current_stage;
    if (!stage)
        return;
    for (int i = 0; i < stage->count; i++)
        if (stage->objects[i]->kind == 0)
            delete stage->objects[i];
    stage->count = 0;
    destroy_bitmap(stage->buffer);
    delete stage->background;
    delete stage;
    current_stage = nullptr;
}

void WorldTest::SetUp()
{
    reset_world();
}

void WorldTest::TearDown()
{
    sched_reset();
    destroy_stage();   // reads the kinds of the players still listed
    game.reset();
    trace_take();
}

Estagio *WorldTest::make_stage(int players)
{
    current_stage = new Estagio(70, players);
    return current_stage;
}

Game *WorldTest::start_game(int choice)
{
    game.reset(new Game(choice));
    return game.get();
}

Boneco *WorldTest::make_enemy(const FighterSheet &sheet)
{
    return new Boneco(sheet, 0, 5, 600, 70);
}

void WorldTest::advance(int ms)
{
    sched_advance(ms);
}

void TwoPlayerTest::SetUp()
{
    WorldTest::SetUp();
    g = start_game(CHOICE_TWO_PLAYERS);
    trace_take();
}

int count_in(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

bool shows_picture(BITMAP *bmp, const char *file)
{
    BITMAP *picture = load_bitmap(file, NULL);
    if (!picture)
        return false;
    bool same = true;
    for (int y = 7; y < 768 && same; y += 37)
        for (int x = 5; x < 1024 && same; x += 41)
            same = getpixel(bmp, x, y) == getpixel(picture, x, y);
    destroy_bitmap(picture);
    return same;
}
