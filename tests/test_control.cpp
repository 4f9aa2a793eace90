// A character's control step: bindings, walking, running, facing, walk cycles, take-off and clamping.
#include "characters/attack.h"
#include "characters/control.h"
#include "characters/jump.h"
#include "platform/pads.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/callback_state.h"
#include "support/fake_pads.h"
#include "support/fixtures.h"

namespace {

class ControlTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        one().y = 500;   // on the floor band, away from the edges
        two().y = 600;
        one().x = two().x = 400;
    }
    // Index of the frame on show in b's frame table, or -1.
    int frame_shown(const Boneco &b)
    {
        for (int i = 1; i <= 2 * b.walk_frames + 2 * b.jump_frames + 2; i++)
            if (b.frames[i] == b.image)
                return i;
        return -1;
    }
};

TEST_F(ControlTest, EachCharacterActsOnItsOwnBindingsOnly)
{
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    enemy->x = 700;
    enemy->y = 600;
    hold(KEY_RIGHT);   // player one
    hold(KEY_D);       // player two, left
    enemy->ai_up = 1;
    one().ai_left = two().ai_left = 1;   // virtual keys mean nothing to players
    boneco_update(&one());
    boneco_update(&two());
    boneco_update(enemy);
    EXPECT_EQ(one().x, 438);
    EXPECT_EQ(two().x, 367);
    EXPECT_EQ(enemy->x, 700);
    EXPECT_EQ(enemy->y, 567);
}

struct StepCase {
    const char *what;
    std::vector<int> keys;   // player one's keys; other sources hold the same actions
    int dx, dy;              // in steps of the character's speed
    int facing;
    bool one_way = true;   // false: leans two ways at once, which a pad cannot
};

const StepCase STEP_CASES[] = {
    {"right", {KEY_RIGHT}, 1, 0, 1},
    {"left", {KEY_LEFT}, -1, 0, 2},
    {"run_right", {KEY_RIGHT, KEY_1_PAD}, 2, 0, 1},
    {"run_alone", {KEY_1_PAD}, 0, 0, 1},
    {"up", {KEY_UP}, 0, -1, 1},
    {"down_run", {KEY_DOWN, KEY_1_PAD}, 0, 2, 1},
    {"diagonal", {KEY_LEFT, KEY_DOWN}, -1, 1, 2},
    {"right_and_left", {KEY_RIGHT, KEY_LEFT}, 1, 0, 1, false},
    {"up_and_down", {KEY_UP, KEY_DOWN}, 0, -1, 1, false},
};

// Where a player's actions come from: its keys, or its pad's d-pad or stick with the buttons.
enum class Source { KEYS,
                    DPAD,
                    STICK };

struct SourceCase {
    const char *what;
    Source source;
    int player;   // 1 or 2
};

// Names a case in test output by its name.
void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.what; }

// The control of a source that holds the action player one's key k stands for.
int control_for(const SourceCase &c, int k)
{
    const int keys[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_1_PAD, KEY_2_PAD, KEY_0_PAD};
    const int player_two[] = {KEY_R, KEY_F, KEY_G, KEY_D, KEY_Q, KEY_W, KEY_E};
    const int dpad[] = {DPAD_UP, DPAD_DOWN, DPAD_RIGHT, DPAD_LEFT,
                        PAD_RUN_LEFT_SHOULDER, PAD_JUMP, PAD_ATTACK};
    const int stick[] = {STICK_UP, STICK_DOWN, STICK_RIGHT, STICK_LEFT,
                         PAD_RUN_LEFT_FACE, PAD_JUMP, PAD_ATTACK};
    int i = 0;
    while (keys[i] != k)
        i++;
    if (c.source == Source::DPAD)
        return dpad[i];
    if (c.source == Source::STICK)
        return stick[i];
    return c.player == 1 ? keys[i] : player_two[i];
}

class SourceTest : public ControlTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    Boneco &player() { return GetParam().player == 1 ? one() : two(); }
    Boneco &other() { return GetParam().player == 1 ? two() : one(); }
    // Holds or lets go of the action player one's key k stands for, from this test's source.
    void set(int k, bool down)
    {
        const SourceCase &c = GetParam();
        int control = control_for(c, k);
        if (c.source == Source::KEYS)
            key[control] = down;
        else
            set_fake_pad(c.player - 1, control, down);
    }
    void SetUp() override
    {
        ControlTest::SetUp();
        fake_pads[0].present = fake_pads[1].present = true;
        other().x = 100;   // out of the way
        other().y = 600;
        player().x = 400;
        player().y = 500;
    }
};

TEST_P(SourceTest, StepsFollowTheHeldActions)
{
    Boneco &b = player();
    for (const StepCase &c : STEP_CASES) {
        if (!c.one_way && GetParam().source != Source::KEYS)
            continue;
        b.x = 400;
        b.y = 500;
        b.facing = 1;
        for (int k : c.keys)
            set(k, true);
        boneco_update(&b);
        for (int k : c.keys)
            set(k, false);
        EXPECT_EQ(b.x - 400, c.dx * b.speed) << c.what;
        EXPECT_EQ(b.y - 500, c.dy * b.speed) << c.what;
        EXPECT_EQ(b.facing, c.facing) << c.what;
    }
}

TEST_P(SourceTest, JumpTakesOffAndAttackStrikes)
{
    Boneco &b = player();
    set(KEY_2_PAD, true);
    set(KEY_LEFT, true);
    boneco_update(&b);
    EXPECT_EQ(b.jumping, 1);
    EXPECT_EQ(b.jump_dx, -1);
    EXPECT_TRUE(sched_param_installed(jump_tick, &b));
    set(KEY_2_PAD, false);
    set(KEY_LEFT, false);

    b.jumping = 0;
    sched_remove_param_int(jump_tick, &b);
    set(KEY_0_PAD, true);
    boneco_update(&b);
    EXPECT_EQ(b.attacking, 1);
    EXPECT_TRUE(sched_param_installed(attack_tick, &b));
}

TEST_P(SourceTest, TheOtherPlayersSourceMovesNobodyElse)
{
    set(KEY_RIGHT, true);
    boneco_update(&other());
    EXPECT_EQ(other().x, 100);
    boneco_update(&player());
    EXPECT_EQ(player().x, 400 + player().speed);
}

const SourceCase SOURCES[] = {
    {"player_one_keys", Source::KEYS, 1},
    {"player_two_keys", Source::KEYS, 2},
    {"player_one_dpad", Source::DPAD, 1},
    {"player_two_dpad", Source::DPAD, 2},
    {"player_one_stick", Source::STICK, 1},
    {"player_two_stick", Source::STICK, 2},
};

INSTANTIATE_TEST_SUITE_P(Sources, SourceTest, ::testing::ValuesIn(SOURCES),
                         [](const ::testing::TestParamInfo<SourceCase> &info) { return info.param.what; });

TEST_F(ControlTest, WalkCyclesShowEveryFrameInOrderAndResume)
{
    hold(KEY_RIGHT);
    std::vector<int> shown;
    for (int n = 0; n < 7; n++) {
        one().x = 400;
        boneco_update(&one());
        shown.push_back(frame_shown(one()));
    }
    EXPECT_EQ(shown, (std::vector<int>{7, 8, 9, 10, 11, 12, 7}));
    release(KEY_RIGHT);
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 1);   // standing, facing right
    hold(KEY_LEFT);
    boneco_update(&one());
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 14);
    release(KEY_LEFT);
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 2);   // standing, facing left
    hold(KEY_RIGHT);
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 8);   // the right cycle resumes where it stopped
}

TEST_F(ControlTest, UpOrDownAloneTreadsTheCurrentFacingsCycle)
{
    one().facing = 2;
    hold(KEY_UP);
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 13);
    EXPECT_EQ(one().facing, 2);
}

TEST_F(ControlTest, ABlockedWalkerTurnsAndTreadsWithoutMoving)
{
    // An enemy touching player one's right side blocks it.
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    one().x = 100;
    one().y = 400;
    enemy->x = 180;
    enemy->y = 413;
    one().facing = 2;
    hold(KEY_RIGHT);
    boneco_update(&one());
    EXPECT_EQ(one().x, 100);
    EXPECT_EQ(one().facing, 1);
    EXPECT_EQ(frame_shown(one()), 7);
    // Right and left together step left instead, still facing right on the right cycle.
    hold(KEY_LEFT);
    boneco_update(&one());
    EXPECT_EQ(one().x, 62);
    EXPECT_EQ(one().facing, 1);
    EXPECT_EQ(frame_shown(one()), 8);
}

struct ClampCase {
    int x, y;
    int want_x, want_y;
    bool enemy = false;   // the case is an enemy's, not player one's
};

TEST_F(ControlTest, ClampingKeepsCharactersOnScreenAndOnTheFloorBand)
{
    Boneco *enemy = make_enemy(QUICK_ENEMY_SHEET);
    const ClampCase cases[] = {
        {-5, 500, 0, 500},              // left edge
        {1024, 500, 1024 - 115, 500},   // right edge, exactly 1024
        {1137, 500, 1024 - 115, 500},   // a player pushed beyond 1024 comes back
        {1025, 500, 1025, 500, true},   // an enemy beyond 1024, walking in: nothing is clamped
        {1025, 100, 1025, 100, true},
        {500, 769, 500, 769},         // below 768: nothing is clamped
        {500, 700, 500, 768 - 122},   // bottom of the screen
        {500, 100, 500, 530 - 122},   // above the floor line, on the ground
        {500, 408, 500, 408},         // feet exactly on the floor line
    };
    for (const ClampCase &c : cases) {
        Boneco *b = c.enemy ? enemy : &one();
        b->x = c.x;
        b->y = c.y;
        clamp_position(b);
        EXPECT_EQ(b->x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(b->y, c.want_y) << c.x << "," << c.y;
    }
    one().x = 500;
    one().y = 100;
    one().jumping = 1;   // in the air the floor line does not apply
    clamp_position(&one());
    EXPECT_EQ(one().y, 100);
    one().jumping = 0;
}

TEST_F(ControlTest, PlayerCreatedAboveTheFloorLineStandsOnItAfterItsFirstUpdate)
{
    one().y = 400;
    boneco_update(&one());
    EXPECT_EQ(one().y + one().frame_height, 530);
}

TEST_F(ControlTest, TakeOffRecordsTheJumpAndShowsTheTakeOffFrame)
{
    current_stage->clock = 2.5f;
    one().facing = 2;
    hold(KEY_2_PAD);
    hold(KEY_RIGHT);
    hold(KEY_LEFT);
    boneco_update(&one());
    EXPECT_EQ(one().jumping, 1);
    EXPECT_EQ(one().jump_dx, 1);
    EXPECT_EQ(frame_shown(one()), one().jump_base_right);
    EXPECT_EQ(one().x, 400);   // no walking step on the take-off update
    EXPECT_EQ(one().jump_start_x, 400);
    EXPECT_EQ(one().jump_start_y, 500);
    EXPECT_FLOAT_EQ(one().jump_start_time, 2.5f);
    EXPECT_EQ(one().facing, 2);
    EXPECT_TRUE(sched_param_installed(jump_tick, &one()));

    two().facing = 2;
    hold(KEY_W);
    boneco_update(&two());
    EXPECT_EQ(two().jump_dx, 0);
    EXPECT_EQ(frame_shown(two()), 2);   // straight up: the standing frame
}

TEST_F(ControlTest, InTheAirStepsSteerWhateverBlocksAndUpDownDoNothing)
{
    one().jumping = 1;
    one().blocked_right = 1;
    hold(KEY_RIGHT);
    hold(KEY_UP);
    boneco_update(&one());
    EXPECT_EQ(one().x, 438);
    EXPECT_EQ(one().y, 500);
    hold(KEY_LEFT);
    boneco_update(&one());
    EXPECT_EQ(one().x, 438);   // right and left cancel
}

TEST_F(ControlTest, AirborneFrameFollowsTheSliceOfTheFlightAndStaysInTheJumpGroup)
{
    // Player one: two jump frames, flight 300/70 jump-time units: frame 3 up to 0.4 s, 4 from 0.5 s.
    one().jumping = 1;
    const struct {
        float elapsed;
        int frame;
    } cases[] = {{0.0f, 3}, {0.4f, 3}, {0.5f, 4}, {0.8f, 4}, {0.9f, 4}, {3.0f, 4}};
    for (auto c : cases) {
        one().jump_elapsed = c.elapsed;
        boneco_update(&one());
        EXPECT_EQ(frame_shown(one()), c.frame) << c.elapsed;
    }
    one().facing = 2;
    one().jump_elapsed = 0.5f;
    boneco_update(&one());
    EXPECT_EQ(frame_shown(one()), 6);
    one().jumping = 0;
}

TEST_F(ControlTest, AttackHeldFreezesEverythingElse)
{
    hold(KEY_0_PAD);
    hold(KEY_RIGHT);
    hold(KEY_2_PAD);
    boneco_update(&one());
    EXPECT_EQ(one().attacking, 1);
    EXPECT_EQ(one().x, 400);
    EXPECT_EQ(one().jumping, 0);
    EXPECT_TRUE(sched_param_installed(attack_tick, &one()));
}

TEST_F(ControlTest, NothingActsWhileTheStageIsPaused)
{
    current_stage->paused = 1;
    BITMAP *before = one().image;
    hold(KEY_RIGHT);
    hold(KEY_0_PAD);
    hold(KEY_2_PAD);
    one().hit_from = 1;
    render_busy = false;
    boneco_update(&one());
    EXPECT_EQ(one().x, 400);
    EXPECT_EQ(one().image, before);
    EXPECT_EQ(one().attacking, 0);
    EXPECT_EQ(one().jumping, 0);
    EXPECT_EQ(one().knockback_active, 0);
}

}   // namespace
