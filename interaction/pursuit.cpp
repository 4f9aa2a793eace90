// Enemy pursuit and the lost game.
#include "interaction/pursuit.h"

#include <allegro.h>

#include <cmath>

#include "characters/boneco.h"
#include "interaction/collision.h"
#include "platform/audio.h"
#include "platform/pictures.h"
#include "platform/step_output.h"
#include "platform/timers.h"
#include "stage/assist.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"
#include "stage/game_end.h"
#include "stage/game_random.h"

int distance(int a, int b)
{
    Boneco *p = current_stage->objects[a], *q = current_stage->objects[b];
    double dx = p->x - q->x, dy = p->y - q->y;
    return (int)sqrt(pow(dx, 2.0) + pow(dy, 2.0));
}

// No player is left: show the game-over picture and end the game, once (every
// enemy's later ticks find no player either). A one-player game shows it at once;
// a two-player game holds the last frame first.
static void game_over(Estagio *stage)
{
    if (game_over_shown)
        return;
    game_over_shown = true;
    stage->background->image = picture("gameover.bmp");
    play_jingle(Effect::GAME_OVER);
    if (stage->players == 1) {
        show_step_picture(stage->background->image);
        sched_rest(500);
    } else {
        sched_rest(500);
        show_step_picture(stage->background->image);
    }
    request_end(EndCause::GAME_OVER);
    end_stage(stage);
}

// Picks the player to pursue into chase_target; returns its distance, or -1 when none is left.
static int choose_target(const Boneco *e, const Estagio *stage)
{
    bool one = stage->p1_slot >= 0, two = stage->p2_slot >= 0;
    if (stage->players == 1)
        two = false;
    if (one && two) {
        int d1 = distance(e->slot, stage->p1_slot);
        int d2 = distance(e->slot, stage->p2_slot);
        chase_target = d1 < d2 ? stage->p1_slot : stage->p2_slot;   // a tie goes to player two
        return d1 < d2 ? d1 : d2;
    }
    if (!one && !two)
        return -1;
    chase_target = one ? stage->p1_slot : stage->p2_slot;
    return distance(e->slot, chase_target);
}

static void release_keys(Boneco *e)
{
    e->ai_up = e->ai_down = e->ai_right = e->ai_left = e->ai_run = e->ai_jump = e->ai_attack = 0;
}

// A vertically blocked enemy steps aside, all enemies the same way while any is blocked.
static void sidestep(Boneco *e)
{
    if (!e->blocked_up && !e->blocked_down) {
        dodge_direction = DODGE_NONE;
        return;
    }
    if (dodge_direction == DODGE_NONE)
        dodge_direction = e->x >= 724 ? DODGE_LEFT : DODGE_RIGHT;
    int *direction_keys[4] = {&e->ai_up, &e->ai_down, &e->ai_right, &e->ai_left};
    *direction_keys[dodge_direction] = 1;
}

static void line_up(Boneco *e, const Boneco *target)
{
    if (rows_overlap(e->slot, chase_target) || target->jumping)
        return;
    int mine = bottom_edge(e->slot), theirs = bottom_edge(chase_target);
    if (mine < theirs - 15)
        e->ai_down = 1;
    if (mine > theirs + 15)
        e->ai_up = 1;
}

// In striking range (or blocked on the way): face the target, wait 0.2 s (longer with
// the assist, when it says so), then maybe strike.
static void close_in(Boneco *e, const Boneco *target)
{
    if (e->x > target->x) {
        e->ai_left = 1;
        e->facing = FACING_LEFT;
    } else {
        e->ai_right = 1;
        e->facing = FACING_RIGHT;
    }
    float now = current_stage->clock;
    if (chase_waiting == 0) {
        chase_waiting = 1;
        chase_wait_start = now;
    } else if ((double)now - (double)chase_wait_start > strike_wait()) {
        e->ai_right = e->ai_left = 0;
        e->ai_attack = game_random() % 2;
        chase_waiting = 0;
    }
}

void chase_tick(void *enemy)
{
    Boneco *e = (Boneco *)enemy;
    Estagio *stage = current_stage;
    int d = choose_target(e, stage);
    if (d < 0) {
        game_over(stage);
        release_keys(e);
        return;
    }
    release_keys(e);
    if (e->sight < d)
        return;
    sidestep(e);
    const Boneco *target = stage->objects[chase_target];
    line_up(e, target);

    if (e->x + e->frame_width < target->x - 10 && !e->blocked_right) {
        e->ai_right = 1;
        chase_waiting = 0;
    } else if (e->x > target->x + target->frame_width + 10 && !e->blocked_left) {
        e->ai_left = 1;
        chase_waiting = 0;
    } else {
        close_in(e, target);
    }
}
