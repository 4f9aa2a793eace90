// The checksum of the game's state: the same state sums the same, and a change of
// any one thing it must fold (a character's position, health or fighting state, the
// wave count, the scroll, the clock, and what no picture shows: the random numbers'
// position, the callbacks' shared state, the timers' due times) changes it, so that
// a desync cannot hide.
#include <functional>
#include <string>

#include "platform/timers.h"
#include "stage/callback_state.h"
#include "stage/game_random.h"
#include "stage/stage_tick.h"
#include "stage/state_checksum.h"
#include "support/fixtures.h"

namespace {

// The first enemy listed (the frames sort the list by depth).
Boneco *an_enemy(Estagio *s)
{
    for (int i = 0; i < s->count; i++)
        if (s->objects[i]->kind == KIND_ENEMY)
            return s->objects[i];
    return nullptr;
}

// A callback that does nothing: it only stands in the scheduler's list.
void idle(void) {}

struct Change {
    const char *name;
    std::function<void(Estagio *, Boneco &one, Boneco &two)> apply;
};

void PrintTo(const Change &c, std::ostream *os) { *os << c.name; }

class StateChecksumTest : public TwoPlayerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StateChecksumTest, ChangesWithWhatItFolds)
{
    Estagio *stage = current_stage;
    for (int waited = 0; waited < 10000 && stage->enemies_alive == 0; waited += 100)
        advance(100);
    ASSERT_GT(stage->enemies_alive, 0) << "no wave came";
    uint32_t before = state_checksum(stage);
    EXPECT_EQ(state_checksum(stage), before) << "the same state summed twice differs";
    GetParam().apply(stage, one(), two());
    EXPECT_NE(state_checksum(stage), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateChecksumTest,
    ::testing::Values(
        Change{"PlayerTwoOnePixelRight", [](Estagio *, Boneco &, Boneco &two) { two.x++; }},
        Change{"PlayerOneOnePixelDown", [](Estagio *, Boneco &one, Boneco &) { one.y++; }},
        Change{"PlayerOneHealth", [](Estagio *, Boneco &one, Boneco &) { one.health--; }},
        Change{"PlayerTwoAttacking", [](Estagio *, Boneco &, Boneco &two) { two.attacking = !two.attacking; }},
        Change{"PlayerTwoKnockedBack", [](Estagio *, Boneco &, Boneco &two) { two.knockback_active = 1; }},
        Change{"PlayerOneJumping", [](Estagio *, Boneco &one, Boneco &) { one.jumping = !one.jumping; }},
        Change{"PlayerOneFacing", [](Estagio *, Boneco &one, Boneco &) { one.facing = !one.facing; }},
        Change{"AnEnemyMoved", [](Estagio *s, Boneco &, Boneco &) { an_enemy(s)->x--; }},
        Change{"AnEnemyHealth", [](Estagio *s, Boneco &, Boneco &) { an_enemy(s)->health--; }},
        Change{"TheWaveCount", [](Estagio *s, Boneco &, Boneco &) { s->wave++; }},
        Change{"TheScroll", [](Estagio *s, Boneco &, Boneco &) { s->background->scroll_x++; }},
        Change{"TheClockATick", [](Estagio *s, Boneco &, Boneco &) { s->clock += 0.1f; }},
        Change{"ANumberDrawn", [](Estagio *, Boneco &, Boneco &) { game_random(); }},
        Change{"TheKnockBackStart", [](Estagio *, Boneco &, Boneco &) { knockback_start_x++; }},
        Change{"TheAttackStep", [](Estagio *, Boneco &, Boneco &) { attack_step++; }},
        Change{"TheAttackTimelineStart", [](Estagio *, Boneco &, Boneco &) { attack_start_time += 0.1f; }},
        Change{"AnEnemyWaitsToStrike", [](Estagio *, Boneco &, Boneco &) { chase_waiting = !chase_waiting; }},
        Change{"TheDodge", [](Estagio *, Boneco &, Boneco &) { dodge_direction = DODGE_LEFT + DODGE_RIGHT - dodge_direction; }},
        Change{"PlayerOneWalkStep", [](Estagio *, Boneco &one, Boneco &) { one.walk_cursor_right++; }},
        Change{"PlayerTwoJumpProgress", [](Estagio *, Boneco &, Boneco &two) { two.jump_elapsed += 0.1f; }},
        Change{"PlayerOneVirtualRunKey", [](Estagio *, Boneco &one, Boneco &) { one.ai_run = !one.ai_run; }},
        Change{"PlayerTwoVirtualJumpKey", [](Estagio *, Boneco &, Boneco &two) { two.ai_jump = !two.ai_jump; }},
        Change{"AStrikePending", [](Estagio *s, Boneco &, Boneco &) { an_enemy(s)->pending_damage += 15; }},
        Change{"PlayerTwoBlocked", [](Estagio *, Boneco &, Boneco &two) { two.blocked_left = !two.blocked_left; }},
        Change{"PlayerOneFrameShown", [](Estagio *, Boneco &one, Boneco &) { one.image = one.frames[one.image == one.frames[1] ? 2 : 1]; }},
        Change{"ACallbackStarted", [](Estagio *, Boneco &, Boneco &) { sched_install_int(idle, 30); }},
        Change{"TheStageTickLater",
               [](Estagio *, Boneco &, Boneco &) {
                   sched_remove_int(stage_tick);
                   sched_hold();
                   sched_advance(10);   // held: nothing runs, the clock moves on
                   sched_release();
                   sched_install_int(stage_tick, 100);
               }},
        Change{"TwoCharactersSwapped", [](Estagio *s, Boneco &, Boneco &) { std::swap(s->objects[0], s->objects[1]); }}),
    [](const ::testing::TestParamInfo<Change> &info) { return std::string(info.param.name); });

}   // namespace
