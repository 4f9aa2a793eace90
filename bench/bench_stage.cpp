// Building and taking down the benchmarks' stages; see bench_stage.h.
#include "bench/bench_stage.h"

#include "characters/boneco.h"
#include "characters/control.h"
#include "game/picture_check.h"
#include "input/player_input.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "stage/enemy_pool.h"
#include "stage/estagio.h"

namespace {

// The players the last build_stage made; take_down_stage deletes them and sets both to null, so
// taking down twice deletes nothing twice.
Boneco *players[2] = {nullptr, nullptr};

}   // namespace

void take_down_stage(void)
{
    free_current_stage();   // while its players live
    delete players[0];
    delete players[1];
    players[0] = players[1] = nullptr;
    sched_reset();
}

void build_stage(int characters)
{
    take_down_stage();
    decode_all_pictures();
    current_stage = new Estagio(70, 2);
    read_players_from(player_held_actions);   // the fight's held keys move the players, as in a game
    players[0] = new Boneco(PLAYER_ONE_SHEET, 1, 100, 420, 70);
    players[1] = new Boneco(PLAYER_TWO_SHEET, 2, 300, 560, 70);
    for (int n = 0; n < characters - 2; n++) {
        Boneco *e = make_enemy(n % 2 ? QUICK_ENEMY_SHEET : HEAVY_ENEMY_SHEET, 70);
        // The x offsets cycle 0, 110, 220, 330 (440 wraps to 0), so enemies stand at x 450 to 780;
        // y runs 450 to 629, e.g. n = 4 gives y 450 + 212 % 180 = 482.
        e->x = 450 + (n * 110) % 440;
        e->y = 450 + (n * 53) % 180;
    }
    trace_take();
}

// Each action is held for the first part of its own period of t: at t = 5000, 5000 % 4100 = 900 <
// 1300, so player one holds right.
InputFrame Fighters::frame(long t)
{
    InputFrame f = empty_frame();
    HeldActions &one = f.players[0], &two = f.players[1];
    // Right and left use disjoint windows of one period, so neither player holds both at once.
    one.right = t % 4100 < 1300;
    one.left = t % 4100 >= 2600 && t % 4100 < 3300;
    one.up = t % 2900 < 300;
    one.down = t % 3700 < 250;
    one.run = t % 5300 < 700;
    one.attack = t % 700 < 150;
    one.jump = t % 6100 < 120;
    two.left = t % 3300 < 900;
    two.right = t % 3300 >= 1800 && t % 3300 < 2400;
    two.down = t % 4700 < 350;
    two.up = t % 3900 < 300;
    two.attack = t % 900 < 200;
    two.jump = t % 7300 < 120;
    return f;
}
