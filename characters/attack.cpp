// Attack animation and knock-back.
#include "characters/attack.h"

#include "characters/boneco.h"
#include "platform/audio.h"
#include "platform/timers.h"
#include "stage/callback_state.h"
#include "stage/estagio.h"

void attack_tick(void *character)
{
    Boneco *b = (Boneco *)character;
    // The attack counters are shared by every character; when ready, this first tick picks the
    // facing's half of attack_images (right 0 to d-1, left d to 2d-1) and starts the clock.
    if (attack_ready == 1) {
        b->attack_base = b->facing == FACING_RIGHT ? 0 : b->attack_frames;
        attack_ready = 0;
        attack_step = 0;
        attack_start_time = current_stage->clock;
    }
    // The end test reads the step of the previous tick: the last frame is shown for a while.
    if (attack_step > 2) {
        attack_ready = 1;
        b->attacking = 0;
        b->attack_base = 0;
        sched_remove_param_int(attack_tick, b);
        return;
    }
    // Frames advance every 0.07 s of stage time: 0.15 s gives step 2; step 3 is still drawn, and
    // the next tick ends the attack.
    int step = (int)((current_stage->clock - attack_start_time) / 0.07);
    attack_step = step;
    if (step <= 3)
        b->image = b->attack_images[b->attack_base + step];
}

static void end_knockback(Boneco *b)
{
    b->hit_from = NOT_HIT;
    b->knockback_active = 0;
    knockback_ready = 1;
    sched_remove_param_int(knockback_tick, b);
    knockback_busy = false;
}

void knockback_tick(void *character)
{
    Boneco *b = (Boneco *)character;
    knockback_busy = true;
    // Only the first tick of a knock-back records the start x and takes the pending damage, once.
    if (knockback_ready == 1) {
        knockback_start_x = b->x;
        b->health -= b->pending_damage;
        knockback_ready = 0;
    }
    if (b->health <= 0) {
        play_effect(Effect::KNOCK_OUT);
        end_knockback(b);
        // end_knockback runs first so that no timer still names b.
        remove_object(current_stage, b);   // b may be gone after this
        return;
    }
    // The push moves speed pixels a tick until 50 pixels away: speed 33 from 500 gives 467 and
    // 434, then stops.
    if (b->x > knockback_start_x - 50 && b->hit_from == PUSHED_LEFT) {
        b->x -= b->speed;
        return;
    }
    if (b->x < knockback_start_x + 50 && b->hit_from == PUSHED_RIGHT) {
        b->x += b->speed;
        return;
    }
    end_knockback(b);
}
