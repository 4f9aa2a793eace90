// The picture menu: key sequences, the entry returned and the picture left on screen.
#include <cstring>

#include "game/menu.h"
#include "game/picture_check.h"
#include "game/session.h"
#include "game/video.h"
#include "platform/pads.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "support/fake_pads.h"
#include "support/fixtures.h"
#include "support/key_script.h"

namespace {

// True when the screen shows exactly the menu picture of that number.
bool screen_shows(int picture)
{
    char name[16];
    sprintf(name, "menu%d.bmp", picture);
    BITMAP *expected = create_bitmap(1024, 768);
    BITMAP *loaded = load_bitmap(name, NULL);
    clear_bitmap(expected);
    draw_sprite(expected, loaded, 0, 0);
    bool same = true;
    for (int y = 0; y < 768 && same; y++)
        same = memcmp(expected->line[y], screen->line[y], 1024 * 2) == 0;
    destroy_bitmap(loaded);
    destroy_bitmap(expected);
    return same;
}

struct MenuCase {
    const char *what;
    std::vector<KeyEvent> keys;
    int returns;
    int picture_left;
};

// Names a case in test output by its name.
void PrintTo(const MenuCase &c, std::ostream *os) { *os << c.what; }

class MenuTest : public WorldTest, public ::testing::WithParamInterface<MenuCase> {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        fake_pads[0].present = fake_pads[1].present = true;   // at rest unless a case holds them
    }
};

// Passes read the keys at 0, 80, 160 ... ms; Enter is read again at the end of each pass.
const MenuCase CASES[] = {
    {"enter_at_once", held(KEY_ENTER, 0, 200), 1, 1},
    {"down_enter", held(KEY_DOWN, 0, 50) + held(KEY_ENTER, 100, 200), 2, 2},
    {"down_down_enter", held(KEY_DOWN, 0, 50) + held(KEY_DOWN, 150, 50) + held(KEY_ENTER, 250, 200), 3, 3},
    {"up_enter_leaves", held(KEY_UP, 0, 50) + held(KEY_ENTER, 100, 200), 5, 5},
    {"down_up_wraps_to_five", held(KEY_DOWN, 0, 50) + held(KEY_UP, 150, 50) + held(KEY_ENTER, 250, 200), 5, 5},
    {"down_held_five_passes_wraps_to_two", held(KEY_DOWN, 0, 370) + held(KEY_ENTER, 400, 200), 2, 2},
    {"enter_held_at_four_then_down_leaves_at_five",
     held(KEY_DOWN, 0, 210) + held(KEY_ENTER, 300, 1000) + held(KEY_DOWN, 530, 60), 5, 5},
    // A pad moves and chooses as Up, Down and Enter do: its bottom face button or Start.
    {"pad_button_at_once", pad_held(0, PAD_ATTACK, 0, 200), 1, 1},
    {"pad_start_at_once", pad_held(1, PAD_START, 0, 200), 1, 1},
    {"dpad_down_button", pad_held(0, DPAD_DOWN, 0, 50) + pad_held(0, PAD_ATTACK, 100, 200), 2, 2},
    {"second_pad_stick_down_twice_start",
     pad_held(1, STICK_DOWN, 0, 50) + pad_held(1, STICK_DOWN, 150, 50) + pad_held(1, PAD_START, 250, 200), 3, 3},
    {"dpad_up_start_leaves", pad_held(0, DPAD_UP, 0, 50) + pad_held(0, PAD_START, 100, 200), 5, 5},
    {"pad_and_keys_together", held(KEY_DOWN, 0, 50) + pad_held(1, DPAD_DOWN, 150, 50) + held(KEY_ENTER, 250, 200), 3, 3},
    {"pad_jump_and_run_choose_nothing",
     pad_held(0, PAD_JUMP, 0, 200) + pad_held(0, PAD_RUN_LEFT_SHOULDER, 0, 200) + held(KEY_DOWN, 230, 50) +
         pad_held(0, PAD_ATTACK, 350, 200),
     2, 2},
};

TEST_P(MenuTest, ReturnsTheChosenEntryWithItsPictureOnScreen)
{
    play_keys(GetParam().keys);
    EXPECT_EQ(run_menu(), GetParam().returns);
    EXPECT_TRUE(screen_shows(GetParam().picture_left));
    EXPECT_EQ(trace_take(), "");   // the menu writes nothing to the trace
}

INSTANTIATE_TEST_SUITE_P(KeySequences, MenuTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<MenuCase> &info) { return info.param.what; });

// A helper callback that stops the menu test once the screen has been inspected.
bool saw_controls_after_release = false;
void look_then_leave(void)
{
    if (sched_now() == 600)
        saw_controls_after_release = screen_shows(6);
}

TEST_F(WorldTest, PadShowsTheControlsPictureAndLeavesAsEnterDoes)
{
    // The second pad alone: Down three times to entry 4, its bottom face button
    // shows the controls picture; Down then moves to 5, and Start leaves there.
    fake_pads[1].present = true;
    saw_controls_after_release = false;
    play_keys(pad_held(1, DPAD_DOWN, 0, 210) + pad_held(1, PAD_ATTACK, 250, 100) +
              pad_held(1, DPAD_DOWN, 700, 50) + pad_held(1, PAD_START, 800, 200));
    sched_install_int(look_then_leave, 600);
    EXPECT_EQ(run_menu(), 5);
    EXPECT_TRUE(saw_controls_after_release);
    EXPECT_TRUE(screen_shows(5));
}

TEST_F(WorldTest, ControlsPictureStaysAfterEnterUntilUpOrDown)
{
    // Down three times to entry 4; Enter shows the controls; released, they stay;
    // Down then moves to 5, and Enter leaves there.
    saw_controls_after_release = false;
    play_keys(held(KEY_DOWN, 0, 210) + held(KEY_ENTER, 250, 100) + held(KEY_DOWN, 700, 50) +
              held(KEY_ENTER, 800, 200));
    sched_install_int(look_then_leave, 600);
    EXPECT_EQ(run_menu(), 5);
    EXPECT_TRUE(saw_controls_after_release);
    EXPECT_TRUE(screen_shows(5));
}

// A pass's work that costs 30 ms, as decoding a screen-sized picture does under
// load. It notes when each pass reached it, and the first menu picture on screen.
std::vector<long> work_times;
int first_picture_shown = 0;
bool costly_pass_work(void)
{
    if (work_times.empty())
        for (int n = 1; n <= 6 && !first_picture_shown; n++)
            first_picture_shown = screen_shows(n) ? n : 0;
    work_times.push_back(sched_now());
    sched_rest(30);
    return true;
}

struct PaceCase {
    const char *what;
    std::vector<KeyEvent> keys;
    int first_picture;   // on screen before the first pass's rest
    int returns;
};

void PrintTo(const PaceCase &c, std::ostream *os) { *os << c.what; }

class MenuPaceTest : public WorldTest, public ::testing::WithParamInterface<PaceCase> {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        work_times.clear();
        first_picture_shown = 0;
        menu_pass_work = costly_pass_work;
    }
    void TearDown() override
    {
        menu_pass_work = decode_next_picture;
        WorldTest::TearDown();
    }
};

// With passes of 80 ms the keys are read at 0, 80, 160, 240, 320 ...: the brief
// Down at 150-200 is seen only if a costly pass does not stretch that to 110, 220 ...
const PaceCase PACE_CASES[] = {
    {"nothing_held_opening_first", held(KEY_DOWN, 150, 50) + held(KEY_ENTER, 250, 200), 1, 2},
    {"down_held_at_start_two_first", held(KEY_DOWN, 0, 50) + held(KEY_DOWN, 150, 50) + held(KEY_ENTER, 250, 200),
     2, 3},
    {"up_held_at_start_five_first",
     held(KEY_UP, 0, 50) + held(KEY_UP, 150, 50) + held(KEY_UP, 230, 30) + held(KEY_ENTER, 300, 200), 5, 3},
};

TEST_P(MenuPaceTest, KeysAreReadEveryEightyMsThoughEachPassWorksThirty)
{
    play_keys(GetParam().keys);
    int entry = run_menu();
    EXPECT_EQ(first_picture_shown, GetParam().first_picture);
    ASSERT_GE(work_times.size(), 3u);
    for (size_t i = 1; i < work_times.size(); i++)
        EXPECT_EQ(work_times[i] - work_times[i - 1], MENU_PASS_MS) << "pass " << i;
    EXPECT_EQ(entry, GetParam().returns);
}

INSTANTIATE_TEST_SUITE_P(CostlyPasses, MenuPaceTest, ::testing::ValuesIn(PACE_CASES),
                         [](const ::testing::TestParamInfo<PaceCase> &info) { return info.param.what; });

void close_the_window(void) { close_requested = 1; }

TEST_F(WorldTest, ClosingTheWindowLeavesTheMenuAsSairDoes)
{
    play_keys(held(KEY_DOWN, 0, 50));
    sched_install_int(close_the_window, 300);
    EXPECT_EQ(run_menu(), CHOICE_LEAVE);
    EXPECT_LE(sched_now(), 400);
}

// The close button's own callback ends a game as Escape does: its end asked, the
// step loop ends the game at the next step, no frame after it, and main's wait is
// over on its next look.
TEST_F(WorldTest, TheCloseButtonStopsTheFramesAtTheNextStepAsEscapeDoes)
{
    sched_hold();
    begin_session({nullptr, 1, 2, false, nullptr});
    Game *g = start_game(CHOICE_TWO_PLAYERS);
    sched_release();
    sched_advance(1000);
    ASSERT_NE(trace_take().find("Vou jogar 1wolverine"), std::string::npos);
    on_close_request();
    sched_advance(100);   // the next step is due within a stage tick
    EXPECT_EQ(g->stage->quit, 1) << "the step loop did not end the game at its next step";
    EXPECT_EQ(session_ending(), "closed");
    sched_advance(1000);
    EXPECT_EQ(trace_take().find("Vou jogar"), std::string::npos);
    const long before = sched_now();
    wait_for_quit(g->stage);
    EXPECT_EQ(sched_now(), before);
    end_session();
}

TEST_F(WorldTest, ClosingTheWindowEndsTheGameWaitWithinHalfASecond)
{
    Game *g = start_game(CHOICE_TWO_PLAYERS);
    sched_install_int(close_the_window, 1200);
    wait_for_quit(g->stage);
    EXPECT_GE(sched_now(), 1200);
    EXPECT_LE(sched_now(), 1500);
}

}   // namespace
