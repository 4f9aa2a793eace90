// End-to-end tests of play: the real binary runs a game under a private Xvfb
// server, driven with synthetic key presses; the checks read the trace it prints
// for every character it draws and the pixels of its window.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_session.h"

using namespace e2e;

namespace {

// A game in play, watched through the frames it draws.
class PlayE2E : public GameSession {
protected:
    // Waits until player one has been drawn `frames` more times than now.
    bool frames_later(const GameRun &run, size_t frames, int timeout_ms)
    {
        const size_t target = track_of(run.stdout_text(), kWolverine).size() + frames;
        const auto start = Clock::now();
        while (track_of(run.stdout_text(), kWolverine).size() < target) {
            if (ms_since(start) >= timeout_ms)
                return false;
            sleep_ms(50);
        }
        return true;
    }
};

// ---------------------------------------------------------------- frames and HUD

TEST_F(PlayE2E, TwoPlayerGameDrawsBothPlayersAndBothHudCorners)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->wait_for_output("Vou jogar 1wolverine no buffer  de posicao 0 no array\n"
                                     "Na posicao ( 5,408)\n"
                                     "Joguei 1wolverine no buffer  de posicao 0 no array\n",
                                     kReactMs))
        << transcript(*run);

    // Player two comes after player one in depth order; enemies of the first wave
    // waiting beyond the right edge (not drawn) may sort between them.
    int enemies = -1;
    const std::string out = run->stdout_text();
    const size_t wave = out.find("NUMERO DE INIMIGOS: ");
    ASSERT_NE(wave, std::string::npos) << transcript(*run);
    std::sscanf(out.c_str() + wave, "NUMERO DE INIMIGOS: %d", &enemies);
    bool drawn = false;
    for (int i = 1; i <= enemies + 1 && !drawn; ++i) {
        const std::string index = " no buffer  de posicao " + std::to_string(i) + " no array\n";
        drawn = out.find("Vou jogar 2sabretooth" + index + "Na posicao ( 5,600)\nJoguei 2sabretooth" +
                         index) != std::string::npos;
    }
    EXPECT_TRUE(drawn) << "player two not drawn at (5,600) with an index in 1.." << enemies + 1
                       << transcript(*run);

    auto shot = grab_window(dpy_, w_);
    ASSERT_TRUE(shot);
    EXPECT_GT(blue_pixels(*shot, 0, 0, 90, 18), 0) << "no blue HUD text of player one";
    EXPECT_GT(blue_pixels(*shot, 500, 0, 590, 18), 0) << "no blue HUD text of player two";
    EXPECT_EQ(assist_mark_pixels(*shot), 0) << "the assist's mark in the written game";
}

TEST_F(PlayE2E, TheAssistShowsItsMarkInTheCornerOfEveryFrame)
{
    auto run = open_menu(kData, Output{}, {"--assist"});
    ASSERT_TRUE(run);
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*run);
    ASSERT_TRUE(frames_later(*run, 2, kReactMs));   // a frame traced is shown a moment later
    for (int look = 0; look < 3; look++) {   // frames apart
        auto shot = grab_window(dpy_, w_);
        ASSERT_TRUE(shot);
        EXPECT_GT(assist_mark_pixels(*shot), 200) << "look " << look;
        sleep_ms(350);
    }
}

TEST_F(PlayE2E, OnePlayerGameNeverDrawsPlayerTwo)
{
    auto run = start_game(Players::One);
    ASSERT_TRUE(run);
    ASSERT_TRUE(frames_later(*run, 5, kReactMs)) << transcript(*run);
    auto shot = grab_window(dpy_, w_);
    ASSERT_TRUE(shot);
    EXPECT_GT(blue_pixels(*shot, 0, 0, 90, 18), 0) << "no blue HUD text of player one";
    EXPECT_EQ(blue_pixels(*shot, 500, 0, 590, 18), 0) << "HUD text of an absent player two";
    EXPECT_EQ(run->stdout_text().find("Vou jogar " + kSabretooth), std::string::npos)
        << transcript(*run);
}

// ---------------------------------------------------------------- walking

struct Walk {
    const char *name;
    bool run;   // keypad 1 held
    int step;   // px per 100 ms
};

void PrintTo(const Walk &c, std::ostream *os) { *os << c.name; }

class WalkE2E : public PlayE2E, public ::testing::WithParamInterface<Walk> {};

// Player one walks right from x = 5, well before any enemy can reach it.
TEST_P(WalkE2E, MovesByWholeStepsOfItsSpeed)
{
    const Walk c = GetParam();
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    const size_t before = track_of(run->stdout_text(), kWolverine).size();
    if (c.run)
        key_down(dpy_, XK_KP_End);
    sleep_ms(50);
    key_down(dpy_, XK_Right);
    std::vector<Point> walk;
    const auto start = Clock::now();
    while (ms_since(start) < 15000) {
        walk = track_of(run->stdout_text(), kWolverine);
        walk.erase(walk.begin(), walk.begin() + long(before));
        if (!walk.empty() && walk.back().x >= 400)
            break;
        sleep_ms(50);
    }
    key_up(dpy_, XK_Right);
    if (c.run)
        key_up(dpy_, XK_KP_End);

    ASSERT_FALSE(walk.empty() || walk.back().x < 400) << "positions:" << describe(walk);
    std::vector<int> xs;
    for (const Point &p : walk) {
        EXPECT_EQ(p.y, 408) << "walking right changed the height; positions:" << describe(walk);
        if (xs.empty() || xs.back() != p.x)
            xs.push_back(p.x);
    }
    // Under load two steps can fall between two frames, but never a part of a step.
    int smallest = 1024;
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ((xs[i] - 5) % c.step, 0) << "x = " << xs[i] << "; positions:" << describe(walk);
        if (i == 0)
            continue;
        EXPECT_GT(xs[i], xs[i - 1]) << "positions:" << describe(walk);
        smallest = std::min(smallest, xs[i] - xs[i - 1]);
    }
    EXPECT_EQ(smallest, c.step) << "positions:" << describe(walk);
}

INSTANTIATE_TEST_SUITE_P(Table, WalkE2E,
                         ::testing::Values(Walk{"Walking", false, 38}, Walk{"Running", true, 76}),
                         [](const auto &info) { return std::string(info.param.name); });

// Enemies gather at the right edge and block walkers, so player one gets there by
// running jumps (which pass them) and lands beyond it; walking right there on, it must
// stand at 909 = 1024 - its 115 px wide frame, drawn in every frame: a character
// reaching past the edge is not drawn at all.
TEST_F(PlayE2E, HoldingRightStopsPlayerOneAtTheRightEdge)
{
    constexpr int kStop = 1024 - 115;
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    key_down(dpy_, XK_KP_End);
    key_down(dpy_, XK_Right);
    key_down(dpy_, XK_KP_Down);

    // Wait until, far right, player one is missing from two frames (player two is in all).
    size_t gone = std::string::npos;
    const auto start = Clock::now();
    while (gone == std::string::npos && ms_since(start) < 20000) {
        const std::string out = run->stdout_text();
        const auto p1 = draws_of(out, kWolverine);
        if (!p1.empty() && p1.back().p.x >= 500 && draws_since(out, kSabretooth, p1.back().at) >= 2)
            gone = out.size();
        else
            sleep_ms(50);
    }
    key_up(dpy_, XK_KP_Down);
    ASSERT_NE(gone, std::string::npos) << "player one never went out of sight at the right"
                                       << transcript(*run);

    // Back on its feet, walking right: ten frames from its first one back.
    size_t back = std::string::npos;
    while (ms_since(start) < 30000) {
        const std::string out = run->stdout_text();
        if (back == std::string::npos) {
            for (const Draw &d : draws_of(out, kWolverine))
                if (d.at >= gone) {
                    back = d.at;
                    break;
                }
        }
        if (back != std::string::npos && draws_since(out, kSabretooth, back) >= 10)
            break;
        sleep_ms(50);
    }
    key_up(dpy_, XK_Right);
    key_up(dpy_, XK_KP_End);
    ASSERT_NE(back, std::string::npos) << "player one never came back into sight" << transcript(*run);

    const std::string out = run->stdout_text();
    std::vector<Point> after;
    for (const Draw &d : draws_of(out, kWolverine))
        if (d.at >= back)
            after.push_back(d.p);
    ASSERT_GE(draws_since(out, kSabretooth, back), 10u) << transcript(*run);
    EXPECT_EQ(after.size(), draws_since(out, kSabretooth, back))
        << "player one missing from frames at the edge; positions:" << describe(after);
    EXPECT_EQ(after.front(), (Point{kStop, 408})) << "positions:" << describe(after);
    EXPECT_NE(std::find_if(after.begin() + 1, after.end(), [](const Point &p) { return p.x == kStop; }),
              after.end())
        << "not held at the edge; positions:" << describe(after);
}

// ---------------------------------------------------------------- jumping

// Heights above the take-off line, one per 100 ms of game time.
TEST_F(PlayE2E, StraightJumpRisesToItsPeakAndLandsWhereItTookOff)
{
    const std::vector<int> kHeights = {0, 66, 115, 146, 160, 156, 135, 96, 40};
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << transcript(*run);
    const size_t before = track_of(run->stdout_text(), kWolverine).size();
    hold_key(dpy_, XK_KP_Down, 250);

    // Until it is back on the take-off line after having left it.
    std::vector<Point> jump;
    bool landed = false;
    const auto start = Clock::now();
    while (!landed && ms_since(start) < 10000) {
        sleep_ms(50);
        jump = track_of(run->stdout_text(), kWolverine);
        jump.erase(jump.begin(), jump.begin() + long(before));
        const auto up = std::find_if(jump.begin(), jump.end(), [](const Point &p) { return p.y != 408; });
        landed = up != jump.end() && std::find_if(up, jump.end(), [](const Point &p) {
                                         return p.y == 408;
                                     }) != jump.end();
    }
    ASSERT_TRUE(landed) << "no jump seen; positions:" << describe(jump);
    const std::string seen = "positions:" + describe(jump);

    EXPECT_EQ(jump.back(), (Point{5, 408})) << seen;
    bool peak = false, falling = false;
    for (size_t i = 0; i < jump.size(); ++i) {
        const Point &p = jump[i];
        EXPECT_EQ(p.x, 5) << "a straight jump moved sideways; " << seen;
        EXPECT_TRUE(std::any_of(kHeights.begin(), kHeights.end(),
                                [&](int h) { return std::abs(p.y - (408 - h)) <= 1; }))
            << "y = " << p.y << " is on no step of the arc; " << seen;
        peak = peak || std::abs(p.y - 248) <= 1;
        if (i == 0)
            continue;
        if (p.y > jump[i - 1].y)
            falling = true;
        if (falling) {
            EXPECT_GE(p.y, jump[i - 1].y) << "rose again after falling; " << seen;
        }
    }
    EXPECT_TRUE(peak) << "the peak 248 was never drawn; " << seen;
}

// ---------------------------------------------------------------- Escape and Pause

TEST_F(PlayE2E, EscapeEndsTheGameWithZeroAtOnce)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(1500);
    ASSERT_TRUE(status.has_value()) << "still running 1.5 s after Escape" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

TEST_F(PlayE2E, PauseFreezesFramesAndKeysUntilPressedAgain)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << transcript(*run);
    auto frames = [&] { return draws_of(run->stdout_text(), kWolverine).size(); };

    hold_key(dpy_, XK_Pause, 100);
    // The frame being composed may still come out; then nothing for 600 ms.
    size_t frozen = frames();
    bool still = false;
    for (const auto start = Clock::now(); !still && ms_since(start) < kReactMs;) {
        sleep_ms(600);
        const size_t now = frames();
        still = now == frozen;
        frozen = now;
    }
    ASSERT_TRUE(still) << "frames go on after Pause" << transcript(*run);
    const std::string paused_out = run->stdout_text();
    const Point where = track_of(paused_out, kWolverine).back();

    hold_key(dpy_, XK_Right, 1000);
    sleep_ms(200);
    EXPECT_EQ(run->stdout_text().size(), paused_out.size())
        << "the game wrote while paused:\n"
        << run->stdout_text().substr(paused_out.size());

    hold_key(dpy_, XK_Pause, 100);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << "no frames after the second Pause"
                                                 << transcript(*run);
    const auto resumed = track_of(run->stdout_text(), kWolverine);
    EXPECT_EQ(resumed[frozen], where) << "Right held during the pause moved player one";
    EXPECT_TRUE(run->running());
}

// ---------------------------------------------------------------- Caps Lock

// The second stage begins with player one back at the left edge.
bool at_second_stage(const std::vector<Point> &track)
{
    return std::any_of(track.begin(), track.end(), [](const Point &p) { return p.x == 0; });
}

// Held across two ticks: second stage on the first, victory picture and the end on the
// second. Loading the second stage's background holds the game's clock up, so the key
// stays down until a frame of the second stage is drawn, and a while after.
TEST_F(PlayE2E, HeldCapsLockShowsTheVictoryPictureThenEndsWithZero)
{
    auto youwin = picture("youwin.bmp"), street = picture("cenario2.bmp"),
         harbour = picture("cenario.bmp");
    ASSERT_TRUE(youwin && street && harbour);
    const auto pts = telling_points(*youwin, {*street, *harbour});
    ASSERT_GE(pts.size(), 8u) << "youwin.bmp hardly differs from the stages: the check would be blind";

    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << transcript(*run);
    const size_t before = track_of(run->stdout_text(), kWolverine).size();
    auto since_caps = [&] {
        auto t = track_of(run->stdout_text(), kWolverine);
        t.erase(t.begin(), t.begin() + long(before));
        return t;
    };
    key_down(dpy_, XK_Caps_Lock);
    const auto start = Clock::now();
    while (!at_second_stage(since_caps()) && run->running() && ms_since(start) < kReactMs)
        sleep_ms(20);
    sleep_ms(300);
    key_up(dpy_, XK_Caps_Lock);

    bool victory = false;
    while (!victory && run->running() && ms_since(start) < 2 * kReactMs) {
        auto shot = grab_window(dpy_, w_);
        victory = shot && shows(*shot, *youwin, pts);
    }
    EXPECT_TRUE(victory) << "youwin.bmp never shown; player one since Caps Lock:"
                         << describe(since_caps()) << transcript(*run);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "still running after the victory" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

// Seen on one tick only: the second stage, on the harbour, player one back at the left
// edge. Its feet (row 530) are already below the harbour's floor line 491, so it keeps its row.
TEST_F(PlayE2E, CapsLockTapMovesToTheSecondStage)
{
    auto street = picture("cenario2.bmp"), harbour = picture("cenario.bmp");
    ASSERT_TRUE(street && harbour);
    // Above the characters (enemies line up no higher than player one) and below the HUD.
    const auto pts = backdrop_points(*harbour, {*street});
    ASSERT_GE(pts.size(), 8u) << "the two stages hardly differ: the check would be blind";

    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << transcript(*run);
    const size_t before = track_of(run->stdout_text(), kWolverine).size();
    std::vector<Point> track;
    for (int tap = 0; tap < 10 && !at_second_stage(track); ++tap) {
        hold_key(dpy_, XK_Caps_Lock, 60);
        for (const auto start = Clock::now(); !at_second_stage(track) && ms_since(start) < 1500;) {
            sleep_ms(50);
            track = track_of(run->stdout_text(), kWolverine);
            track.erase(track.begin(), track.begin() + long(before));
        }
    }
    ASSERT_TRUE(at_second_stage(track)) << "positions:" << describe(track) << transcript(*run);
    ASSERT_TRUE(frames_later(*run, 3, kReactMs)) << transcript(*run);

    EXPECT_TRUE(shows_within(*harbour, pts, kReactMs)) << "cenario.bmp not shown";
    track = track_of(run->stdout_text(), kWolverine);
    track.erase(track.begin(), track.begin() + long(before));
    EXPECT_EQ(track.back(), (Point{0, 530 - 122})) << "positions since Caps Lock:" << describe(track);
    EXPECT_TRUE(run->running()) << transcript(*run);
}

}   // namespace
