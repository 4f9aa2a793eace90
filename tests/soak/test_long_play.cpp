// Long randomized play in virtual time, built with the address and undefined-behaviour
// sanitizers: random keys for both players, and after every callback a check of the
// object list's invariants. A freed character touched anywhere stops the run.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "characters/boneco.h"
#include "platform/pads.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "stage/estagio.h"
#include "stage/game_random.h"
#include "support/fake_pads.h"
#include "support/fixtures.h"

namespace {

int invariant_failures = 0;
std::string first_failure;

void fail(const std::string &what)
{
    if (invariant_failures++ == 0)
        first_failure = what + " at " + std::to_string(sched_now()) + " ms";
}

// slot equals index, the player slots point at the right kinds, at most 20 listed.
void check_invariants(void)
{
    const Estagio *stage = current_stage;
    if (stage->count < 0 || stage->count > MAX_OBJECTS)
        return fail("count " + std::to_string(stage->count));
    int p1 = -1, p2 = -1;
    for (int i = 0; i < stage->count; i++) {
        const Boneco *b = stage->objects[i];
        if (b->slot != i)
            fail("slot " + std::to_string(b->slot) + " listed at " + std::to_string(i));
        if (b->kind == KIND_PLAYER_ONE)
            p1 = i;
        if (b->kind == KIND_PLAYER_TWO)
            p2 = i;
    }
    if (stage->p1_slot != p1)
        fail("p1_slot " + std::to_string(stage->p1_slot) + ", player one at " + std::to_string(p1));
    if (stage->p2_slot != p2)
        fail("p2_slot " + std::to_string(stage->p2_slot) + ", player two at " + std::to_string(p2));
}

const int PLAYER_KEYS[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_1_PAD, KEY_2_PAD, KEY_0_PAD,
                           KEY_R, KEY_F, KEY_G, KEY_D, KEY_Q, KEY_W, KEY_E};

// Each pad now and then pulled out, its stick anywhere, its d-pad and buttons at random.
void move_random_pads(void)
{
    for (PadState &pad : fake_pads) {
        pad.present = rand() % 10 != 0;
        pad.stick_x = rand() % (2 * PAD_AXIS_MAX + 1) - PAD_AXIS_MAX;
        pad.stick_y = rand() % (2 * PAD_AXIS_MAX + 1) - PAD_AXIS_MAX;
        pad.dpad_x = (rand() % 3 - 1) * PAD_AXIS_MAX;
        pad.dpad_y = (rand() % 3 - 1) * PAD_AXIS_MAX;
        for (int b = 0; b < PAD_BUTTONS; b++)
            pad.buttons[b] = rand() % (b == PAD_START ? 40 : 4) == 0;   // Start as rarely as Pause
    }
}

// Every 100 to 500 ms, each player key is pressed or let go and the pads move; rarely
// Pause or Caps Lock.
void press_random_keys(void)
{
    for (int k : PLAYER_KEYS)
        key[k] = rand() % 3 == 0;
    move_random_pads();
    key[KEY_PAUSE] = rand() % 40 == 0 ? !key[KEY_PAUSE] : key[KEY_PAUSE];
    key[KEY_CAPSLOCK] = rand() % 400 == 0;
    sched_install_int(press_random_keys, 100 + rand() % 400);
}

int seconds_per_game(void)
{
    const char *env = getenv("SOAK_SECONDS");
    return env ? atoi(env) : 240;
}

class LongPlay : public WorldTest, public ::testing::WithParamInterface<int> {};

// One game with random keys until it ends or the time is up; returns the seconds played.
int play_one_game(int seconds_left)
{
    sched_after_each_callback(check_invariants);
    press_random_keys();
    int seconds = 0;
    while (seconds < seconds_left && !current_stage->quit && invariant_failures == 0) {
        sched_advance(1000);
        trace_take();   // the trace of a long game is not kept
        seconds++;
    }
    sched_after_each_callback(nullptr);
    return seconds;
}

TEST_P(LongPlay, KeepsTheObjectListConsistent)
{
    srand(GetParam());
    seed_game_random(GetParam());
    invariant_failures = 0;
    int played = 0, games = 0;
    while (played < seconds_per_game() && invariant_failures == 0) {
        start_game((GetParam() + games) % 3 == 0 ? CHOICE_ONE_PLAYER : CHOICE_TWO_PLAYERS);
        played += play_one_game(seconds_per_game() - played) + 1;
        games++;
        // The next game starts in a fresh world, as a new run of the program would.
        sched_reset();
        destroy_stage();
        game.reset();
        reset_world();
        srand(GetParam() * 1000 + games);
        seed_game_random(GetParam() * 1000 + games);
    }
    EXPECT_EQ(invariant_failures, 0) << first_failure;
    RecordProperty("virtual_seconds", played);
    RecordProperty("games", games);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongPlay, ::testing::Range(1, 9));

}   // namespace
