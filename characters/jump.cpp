// The course of a jump after take-off: drift, arc and landing.
#include "characters/jump.h"

#include "characters/boneco.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "stage/estagio.h"

int jump_height(int jump_velocity, int gravity, float s)
{
    double h = jump_velocity * (double)s - (gravity / 2) * (double)s * s;
    return (int)h;
}

void jump_tick(void *character)
{
    Boneco *b = (Boneco *)character;
    b->x += b->jump_dx;   // the drift goes on every tick, the landing tick included
    double d = (double)current_stage->clock - b->jump_start_time;
    b->jump_elapsed = (float)d;
    float s = (float)(5.0 * d);
    int h = jump_height(b->jump_velocity, current_stage->gravity, s);
    if (h < 0) {
        b->y = b->jump_start_y;
        b->jumping = 0;
        sched_remove_param_int(jump_tick, b);
        play_effect(Effect::LANDING);
        return;
    }
    b->y = b->jump_start_y - h;
}
