// End-to-end tests of how a run ends: a lost game (the enemies beat the last player)
// and the window's close button, in the menu and during play. The real binary runs
// under a private Xvfb server, driven with synthetic key presses and window messages.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game_session.h"

using namespace e2e;

namespace {

constexpr int kCloseExitMs = 1500;   // the program ends after a close request
constexpr int kBeatenMs = 120000;    // the enemies beat a player who does not fight back

const std::string kRemoval = "removendo\nINIMIGOS VIVOS : ";

// A game brought to its end.
class EndE2E : public GameSession {};

// ---------------------------------------------------------------- the lost game

// Player one walks toward the enemies and lets them beat it. Once it is gone the
// game-over picture goes straight to the screen, stays there, and the program ends
// with 0. The picture is checked between the HUD and the characters' heads (enemies
// line up on player one's row), where nothing drawn later may cover it.
TEST_F(EndE2E, BeatenLonePlayerBringsTheGameOverPictureThenTheEndWithZero)
{
    auto over = picture("gameover.bmp"), street = picture("cenario2.bmp");
    ASSERT_TRUE(over && street);
    const auto pts = backdrop_points(*over, {*street});
    ASSERT_GE(pts.size(), 8u) << "gameover.bmp hardly differs from the stage: the check would be blind";

    auto run = start_game(Players::One);
    ASSERT_TRUE(run);
    // The removal of the absent player two is traced before the first frame.
    const size_t first_frame = run->stdout_text().find("Vou jogar " + kWolverine);

    // Player one never strikes; it walks in short bursts to a spot among the enemies and
    // waits there. The enemies share one wait before a strike, which any enemy still on
    // its way restarts; two enemies blocking each other across rows step aside in
    // lockstep, and may do so to the right edge and stay there; and a player at the
    // right edge, as far right as the enemy beside it, is out of its reach. So a crowd
    // can stand round player one without striking: when it has not moved (no knock-back)
    // for a while it goes to the next spot, jumping over whoever blocks the way.
    const int kSpots[] = {820, 650, 870, 740};
    size_t spot = 0;
    KeyPlan keys(dpy_);
    Clock::time_point moved = Clock::now();
    std::optional<Point> seen_at;
    int jumps = 0;
    bool over_seen = false;
    int over_at_ms = -1;
    const auto start = Clock::now();
    while (run->running() && ms_since(start) < kBeatenMs) {
        auto shot = grab_window(dpy_, w_);
        if (shot && shows(*shot, *over, pts)) {
            over_seen = true;
            over_at_ms = ms_since(start);
            break;
        }
        const std::string out = run->stdout_text();
        const auto last = last_draw(out, kWolverine);
        if (last && (!seen_at || seen_at->x != last->p.x || seen_at->y != last->p.y)) {
            seen_at = last->p;
            moved = Clock::now();
        }
        keys.run_due();
        if (keys.idle() && last) {
            // Not drawn for a few frames: knocked back past the right edge.
            const bool beyond = all_draws_since(out, last->at + 1) >= 12;
            const int x = beyond ? 1024 : last->p.x;
            const int target = kSpots[spot % std::size(kSpots)];
            const unsigned long way = x < target ? XK_Right : XK_Left;
            if (ms_since(moved) >= 4000) {
                moved = Clock::now();
                if (std::abs(x - target) <= 40) {
                    ++spot;
                } else {
                    ++jumps;
                    keys.plan({{0, way, true}, {50, XK_KP_Down, true}, {300, XK_KP_Down, false}, {900, way, false}, {1000, 0, false}});
                }
            } else if (std::abs(x - target) > 40) {
                keys.plan({{0, way, true}, {200, way, false}, {400, 0, false}});
            }
        }
        sleep_ms(20);
    }
    keys.release_all();

    // Enemies strike each other too: only a removal after player one's last frame is its own.
    const std::string seen = run->stdout_text();
    const auto drawn = last_draw(seen, kWolverine);
    const bool removed = drawn && seen.find(kRemoval, drawn->at) != std::string::npos;
    ASSERT_TRUE(over_seen || removed || !run->running())
        << "player one still alive after " << kBeatenMs / 1000 << " s among the enemies"
        << transcript(*run);
    ASSERT_TRUE(over_seen) << "gameover.bmp never shown ("
                           << (run->running() ? "still running" : "the program ended") << ")"
                           << transcript(*run);

    // Until the window goes away the picture stays.
    int grabs_after = 0;
    while (run->running() && ms_since(start) < over_at_ms + kReactMs) {
        auto shot = grab_window(dpy_, w_);
        if (shot && run->running()) {
            ++grabs_after;
            ASSERT_TRUE(shows(*shot, *over, pts))
                << "gameover.bmp replaced while the program still runs" << transcript(*run);
        }
        sleep_ms(20);
    }
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "still running " << kReactMs / 1000
                                    << " s after the game-over picture" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);

    // Player one's removal comes after its last frame; the enemies that beat it live on.
    const std::string out = run->stdout_text();
    const auto last = last_draw(out, kWolverine);
    ASSERT_TRUE(last && last->at > first_frame) << transcript(*run);
    const size_t removal = out.find(kRemoval, last->at);
    ASSERT_NE(removal, std::string::npos)
        << "no \"removendo\" / \"INIMIGOS VIVOS\" after player one's last frame" << transcript(*run);
    int alive = -1;
    std::sscanf(out.c_str() + removal + kRemoval.size(), "%d", &alive);
    EXPECT_GE(alive, 1) << "no enemy counted alive after player one's removal, yet enemies beat it"
                        << transcript(*run);
    std::printf("[ info ] game-over picture after %.1f s of play (%d jumps past a stalled crowd);"
                " %d grabs until the end\n",
                over_at_ms / 1000.0, jumps, grabs_after);
}

// ---------------------------------------------------------------- the close button

TEST_F(EndE2E, CloseRequestInTheMenuEndsWithZeroWithoutAGame)
{
    auto run = open_menu();
    ASSERT_TRUE(run);
    request_close(dpy_, w_);
    auto status = run->wait_exit(kCloseExitMs);
    ASSERT_TRUE(status.has_value()) << "still running " << kCloseExitMs
                                    << " ms after the close request" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("PLAYER"), std::string::npos) << transcript(*run);
}

TEST_F(EndE2E, CloseRequestDuringATwoPlayerGameEndsWithZero)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->running()) << transcript(*run);
    request_close(dpy_, w_);
    auto status = run->wait_exit(kCloseExitMs);
    ASSERT_TRUE(status.has_value()) << "still running " << kCloseExitMs
                                    << " ms after the close request" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

}   // namespace
