// Pads as players' controls: the dead zone and the buttons, either source pressing
// an action, an absent pad, Start as Pause, and a fight played through pads.
#include "characters/control.h"
#include "input/pad_actions.h"
#include "platform/pads.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "support/fake_pads.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace {

// The held actions as text, "up down right left run jump attack" for those held.
std::string describe(const HeldActions &h)
{
    std::string s;
    const bool held[] = {h.up, h.down, h.right, h.left, h.run, h.jump, h.attack};
    const char *names[] = {"up", "down", "right", "left", "run", "jump", "attack"};
    for (int i = 0; i < 7; i++)
        if (held[i])
            s += s.empty() ? names[i] : std::string(" ") + names[i];
    return s;
}

struct PadCase {
    const char *what;
    int stick_x, stick_y, dpad_x, dpad_y;
    std::vector<int> buttons;
    const char *held;
};

// Names a case in test output by its name.
void PrintTo(const PadCase &c, std::ostream *os) { *os << c.what; }

const PadCase PAD_CASES[] = {
    {"at_rest", 0, 0, 0, 0, {}, ""},
    {"stick_inside_the_dead_zone", 63, -63, 0, 0, {}, ""},
    {"stick_just_past_it", 64, -64, 0, 0, {}, "up right"},
    {"stick_far_left", -128, 10, 0, 0, {}, "left"},
    {"stick_down", -20, 100, 0, 0, {}, "down"},
    {"dpad_up_left", 0, 0, -128, -128, {}, "up left"},
    {"dpad_right_stick_down", 0, 128, 128, 0, {}, "down right"},
    {"bottom_face_attacks", 0, 0, 0, 0, {0}, "attack"},
    {"right_face_jumps", 0, 0, 0, 0, {1}, "jump"},
    {"left_face_runs", 0, 0, 0, 0, {2}, "run"},
    {"left_shoulder_runs", 0, 0, 0, 0, {4}, "run"},
    {"right_shoulder_runs", 0, 0, 0, 0, {5}, "run"},
    {"top_face_back_and_start_hold_nothing", 0, 0, 0, 0, {3, 6, 7}, ""},
    {"everything", 128, 128, 0, 0, {0, 1, 5}, "down right run jump attack"},
};

class PadLayoutTest : public WorldTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadLayoutTest, PadHoldsTheActionsOfItsLayout)
{
    const PadCase &c = GetParam();
    PadState &pad = fake_pads[1];
    pad.present = true;
    pad.stick_x = c.stick_x;
    pad.stick_y = c.stick_y;
    pad.dpad_x = c.dpad_x;
    pad.dpad_y = c.dpad_y;
    for (int b : c.buttons)
        pad.buttons[b] = true;
    EXPECT_EQ(describe(pad_held_actions(1)), c.held);
    EXPECT_EQ(describe(pad_held_actions(0)), "");   // the other pad holds nothing
    pad.present = false;                            // a pad that went away holds nothing
    EXPECT_EQ(describe(pad_held_actions(1)), "");
}

INSTANTIATE_TEST_SUITE_P(Layout, PadLayoutTest, ::testing::ValuesIn(PAD_CASES),
                         [](const ::testing::TestParamInfo<PadCase> &info) { return info.param.what; });

class PadPlayTest : public TwoPlayerTest {
protected:
    void SetUp() override
    {
        TwoPlayerTest::SetUp();
        one().x = two().x = 400;
        one().y = 500;
        two().y = 600;
        fake_pads[0].present = fake_pads[1].present = true;
    }
};

struct BothCase {
    const char *what;
    int key;
    int control;   // of player one's pad
    int dx;
    int facing;
};

TEST_F(PadPlayTest, EitherSourcePressesAnAction)
{
    const BothCase cases[] = {
        {"key_walks_pad_runs", KEY_RIGHT, PAD_RUN_RIGHT_SHOULDER, 76, 1},
        {"pad_walks_key_runs", KEY_1_PAD, DPAD_LEFT, -76, 2},
        {"key_right_pad_left_goes_right", KEY_RIGHT, STICK_LEFT, 38, 1},
        {"both_hold_right", KEY_RIGHT, DPAD_RIGHT, 38, 1},
    };
    for (const BothCase &c : cases) {
        one().x = 400;
        one().facing = 1;
        hold(c.key);
        set_fake_pad(0, c.control, true);
        boneco_update(&one());
        release(c.key);
        set_fake_pad(0, c.control, false);
        EXPECT_EQ(one().x - 400, c.dx) << c.what;
        EXPECT_EQ(one().facing, c.facing) << c.what;
    }
}

TEST_F(PadPlayTest, APadThatGoesAwayLeavesItsPlayerToTheKeys)
{
    set_fake_pad(0, DPAD_RIGHT, true);
    boneco_update(&one());
    EXPECT_EQ(one().x, 438);
    fake_pads[0].present = false;   // unplugged with the d-pad held
    boneco_update(&one());
    EXPECT_EQ(one().x, 438);
    hold(KEY_LEFT);
    boneco_update(&one());
    EXPECT_EQ(one().x, 400);
}

TEST_F(PadPlayTest, WithoutAJoystickDriverThePadsReadAbsent)
{
    // The library here has no joystick driver, as a machine without pads.
    set_pad_reader(nullptr);
    for (int n = 0; n < MAX_PADS; n++)
        EXPECT_FALSE(read_pad(n).present) << n;
    hold(KEY_RIGHT);
    advance(300);
    EXPECT_EQ(one().x, 400 + 3 * 38);
    EXPECT_EQ(current_stage->paused, 0);
}

TEST_F(PadPlayTest, OnePressOfStartOnEitherPadIsOneChangeOfPause)
{
    advance(500);
    set_fake_pad(1, PAD_START, true);
    advance(100);
    ASSERT_EQ(current_stage->paused, 1);
    float clock = current_stage->clock;
    trace_take();
    set_fake_pad(0, DPAD_RIGHT, true);
    advance(2000);   // Start still held: one press, one change
    EXPECT_EQ(current_stage->paused, 1);
    EXPECT_EQ(current_stage->clock, clock);
    EXPECT_EQ(one().x, 400);
    EXPECT_EQ(count_in(trace_take(), "Vou jogar"), 0);
    set_fake_pad(1, PAD_START, false);
    advance(300);
    EXPECT_EQ(current_stage->paused, 1);
    set_fake_pad(0, PAD_START, true);   // the other pad's Start releases it
    advance(100);
    EXPECT_EQ(current_stage->paused, 0);
    advance(500);
    EXPECT_EQ(current_stage->paused, 0);
    EXPECT_GT(current_stage->clock, clock);
    EXPECT_GT(one().x, 400);
}

TEST_F(PadPlayTest, StartAndThePauseKeyShareOnePause)
{
    advance(200);
    set_fake_pad(0, PAD_START, true);
    advance(100);
    set_fake_pad(0, PAD_START, false);
    ASSERT_EQ(current_stage->paused, 1);
    hold(KEY_PAUSE);   // the key releases what Start paused
    advance(100);
    EXPECT_EQ(current_stage->paused, 0);
    set_fake_pad(0, PAD_START, true);   // and Start pauses again, the key still latched
    advance(100);
    EXPECT_EQ(current_stage->paused, 1);
}

TEST_F(WorldTest, StartHeldFromTheMenuDoesNotPauseTheNewGame)
{
    fake_pads[0].present = true;
    set_fake_pad(0, PAD_START, true);   // chose the entry with Start and holds it on
    start_game(CHOICE_TWO_PLAYERS);
    advance(1000);
    EXPECT_EQ(current_stage->paused, 0);
    set_fake_pad(0, PAD_START, false);
    advance(100);
    set_fake_pad(0, PAD_START, true);
    advance(100);
    EXPECT_EQ(current_stage->paused, 1);
}

// ---------------------------------------------------------------- a fight through pads

// Both players walk, run, jump and strike through the first wave for eight
// seconds; each event names player one's key, and a pad script holds the same action.
struct Move {
    long at_ms, ms;
    int player;   // 1 or 2
    int one_key;
};

const Move FIGHT[] = {
    {0, 1500, 1, KEY_RIGHT},
    {300, 800, 1, KEY_1_PAD},
    {1600, 200, 1, KEY_2_PAD},
    {1700, 600, 1, KEY_RIGHT},
    {2500, 400, 1, KEY_0_PAD},
    {3200, 900, 1, KEY_DOWN},
    {3200, 900, 1, KEY_LEFT},
    {4300, 1500, 1, KEY_0_PAD},
    {6000, 1500, 1, KEY_RIGHT},
    {0, 700, 2, KEY_UP},
    {800, 2000, 2, KEY_RIGHT},
    {900, 600, 2, KEY_1_PAD},
    {3000, 200, 2, KEY_2_PAD},
    {3100, 500, 2, KEY_LEFT},
    {3800, 2500, 2, KEY_0_PAD},
    {6500, 1000, 2, KEY_DOWN},
};

// The key or pad control of a player that stands for player one's key k.
int stand_in(int k, int player, bool pads)
{
    const int keys[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_1_PAD, KEY_2_PAD, KEY_0_PAD};
    const int two[] = {KEY_R, KEY_F, KEY_G, KEY_D, KEY_Q, KEY_W, KEY_E};
    const int pad[] = {DPAD_UP, DPAD_DOWN, STICK_RIGHT, DPAD_LEFT, PAD_RUN_LEFT_FACE, PAD_JUMP, PAD_ATTACK};
    int i = 0;
    while (keys[i] != k)
        i++;
    return pads ? pad[i] : player == 1 ? keys[i]
                                       : two[i];
}

class PadFightTest : public WorldTest {
protected:
    // A two-player game played through the fight from keys or pads: its whole trace,
    // then where everybody ended and their health.
    std::string play(bool pads)
    {
        reset_world();
        fake_pads[0].present = fake_pads[1].present = pads;
        start_game(CHOICE_TWO_PLAYERS);
        std::vector<KeyEvent> script;
        for (const Move &m : FIGHT) {
            int control = stand_in(m.one_key, m.player, pads);
            script = script + (pads ? pad_held(m.player - 1, control, m.at_ms, m.ms)
                                    : held(control, m.at_ms, m.ms));
        }
        play_keys(script);
        advance(8000);
        std::string result = trace_take();
        for (int i = 0; i < current_stage->count; i++) {
            const Boneco *b = current_stage->objects[i];
            result += std::string(b->name) + " " + std::to_string(b->x) + "," + std::to_string(b->y) +
                      " " + std::to_string(b->health) + "\n";
        }
        sched_reset();
        destroy_stage();
        game.reset();
        return result;
    }
};

TEST_F(PadFightTest, PadsPlayTheFightExactlyAsTheKeysDo)
{
    std::string keys = play(false);
    std::string pads = play(true);
    ASSERT_GT(count_in(keys, "Vou jogar 1"), 60);
    EXPECT_GT(count_in(keys, "Vou jogar 0"), 0) << "no enemy came to the fight";
    EXPECT_EQ(pads, keys);
}

}   // namespace
