// The assist for new players; see assist.h.
#include "stage/assist.h"

namespace {

bool on = false;
AssistLevers levers = ASSIST_LEVERS;

const AssistLevers &in_force(void) { return on ? levers : WRITTEN_GAME; }

}   // namespace

void set_assist(bool assist) { on = assist; }

bool assist_on(void) { return on; }

void tune_assist(const AssistLevers &tuned) { levers = tuned; }

int blow_damage(bool victim_is_player, int damage)
{
    if (!victim_is_player || !on)
        return damage;
    // Integer division truncates, and a result under 1 becomes 1: a blow of 3 at 25 percent gives
    // 75 / 100 = 0, so the player still loses 1.
    int taken = damage * in_force().damage_percent / 100;
    return taken < 1 ? 1 : taken;
}

int enemy_step(int speed)
{
    // Truncates with no floor: a speed of 6 at 67 percent gives 4.
    return on ? speed * in_force().enemy_step_percent / 100 : speed;
}

double strike_wait(void) { return in_force().strike_wait; }
