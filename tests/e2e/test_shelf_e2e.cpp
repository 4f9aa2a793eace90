// End-to-end tests of the replay shelf: R on the menu lists the recorded games,
// Enter watches one in the window and the shelf comes back when it ends or on
// Escape, K keeps it in kept/, Delete twice removes it, Escape goes back to the menu;
// and the viewer's overlay on a watched replay, with none in a game that is played.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const fs::path kCorpus = fs::path(DATA_DIR) / ".." / "tests" / "replays";

// True when most of the shot is the shelf's background.
bool shows_shelf(const Picture &shot)
{
    int n = 0;
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4)
            n += near(shot.at(x, y), {16, 14, 36}, kColourTolerance);
    return n > (shot.width / 4) * (shot.height / 4) / 2;
}

class ShelfE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char name[] = "/tmp/quebrapau-shelf-e2e-XXXXXX";
        home_ = mkdtemp(name);
        dir_ = home_ / "quebrapau" / "replays";
        fs::create_directories(dir_);
        fs::copy_file(kCorpus / "one_player_game_over.replay", dir_ / "2026-12-17_10-45-12Z.replay");
        fs::copy_file(kCorpus / "two_players_victory.replay", dir_ / "2026-12-16_08-00-00Z.replay");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    // Waits for the game's window (a new one after the process started again), focused.
    bool window(int timeout_ms)
    {
        w_ = find_window(dpy_, kTitle, timeout_ms);
        return w_ && focus_window(dpy_, w_);
    }
    // Waits until the window shows the shelf (or, shelf false, anything else).
    bool shelf_within(bool shelf, int timeout_ms)
    {
        const auto start = Clock::now();
        while (ms_since(start) < timeout_ms) {
            if (!window(1000))   // the process may have started again: its window is new
                continue;
            auto shot = grab_window(dpy_, w_);
            if (shot && shows_shelf(*shot) == shelf)
                return true;
            sleep_ms(100);
        }
        return false;
    }

    fs::path home_, dir_;
};

TEST_F(ShelfE2E, EnterWatchesAGameAndTheShelfComesBackThenEscapeGoesToTheMenu)
{
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    auto run = launch(kData, {}, {"XDG_DATA_HOME=" + home_.string()});
    ASSERT_TRUE(window(kStartupMs)) << transcript(*run);
    ASSERT_TRUE(shows_within(*menu1, telling_points(*menu1, {}), kStartupMs)) << transcript(*run);
    hold_key(dpy_, XK_r, 150);
    ASSERT_TRUE(shelf_within(true, kReactMs)) << "R did not open the shelf" << transcript(*run);

    // The newest first: the one-player game of 8.3 s. Enter plays it to its end.
    hold_key(dpy_, XK_Return, 150);
    ASSERT_TRUE(run->wait_for_output("Joguei 1wolverine", kStartupMs)) << transcript(*run);
    ASSERT_TRUE(shelf_within(false, kReactMs)) << transcript(*run);
    EXPECT_TRUE(shelf_within(true, 30000)) << "the shelf did not come back after the replay" << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("Joguei 2sabretooth"), std::string::npos) << "the wrong game was played";

    // Down to the older two-player game, Enter, Escape while it plays: back to the shelf.
    hold_key(dpy_, XK_Down, 150);
    sleep_ms(200);
    hold_key(dpy_, XK_Return, 150);
    ASSERT_TRUE(run->wait_for_output("Joguei 2sabretooth", kStartupMs)) << transcript(*run);
    ASSERT_TRUE(shelf_within(false, kReactMs)) << transcript(*run);
    sleep_ms(1000);
    hold_key(dpy_, XK_Escape, 300);
    EXPECT_TRUE(shelf_within(true, kStartupMs)) << "Escape did not bring the shelf back" << transcript(*run);
    sleep_ms(300);

    hold_key(dpy_, XK_Escape, 150);
    EXPECT_TRUE(shows_within(*menu1, telling_points(*menu1, {}), kReactMs)) << "Escape did not go to the menu";
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

TEST_F(ShelfE2E, KKeepsAndDeleteTwiceRemoves)
{
    auto run = launch(kData, {}, {"XDG_DATA_HOME=" + home_.string()});
    ASSERT_TRUE(window(kStartupMs)) << transcript(*run);
    sleep_ms(500);
    hold_key(dpy_, XK_r, 150);
    ASSERT_TRUE(shelf_within(true, kStartupMs)) << transcript(*run);
    hold_key(dpy_, XK_k, 150);
    const fs::path kept = dir_ / "kept" / "2026-12-17_10-45-12Z.replay";
    for (int tries = 0; tries < 30 && !fs::exists(kept); ++tries)
        sleep_ms(100);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(dir_ / "2026-12-17_10-45-12Z.replay"));

    hold_key(dpy_, XK_Down, 150);   // the older one
    hold_key(dpy_, XK_Delete, 150);
    sleep_ms(500);
    EXPECT_TRUE(fs::exists(dir_ / "2026-12-16_08-00-00Z.replay")) << "removed on the first press";
    hold_key(dpy_, XK_Delete, 150);
    for (int tries = 0; tries < 30 && fs::exists(dir_ / "2026-12-16_08-00-00Z.replay"); ++tries)
        sleep_ms(100);
    EXPECT_FALSE(fs::exists(dir_ / "2026-12-16_08-00-00Z.replay"));
    EXPECT_TRUE(fs::exists(kept));

    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

}   // namespace

namespace {

// How many pixels of the shot's overlay box (at scale 1) are near colour.
int overlay_pixels(const Picture &shot, const Rgb &colour)
{
    int n = 0;
    for (int y = 714; y <= 762 && y < shot.height; ++y)
        for (int x = 262; x <= 762 && x < shot.width; ++x)
            n += near(shot.at(x, y), colour, kColourTolerance);
    return n;
}

// Waits until the window's overlay box shows more than `least` pixels of colour
// (or, least negative, none at all).
bool overlay_within(Display *dpy, Window w, const Rgb &colour, int least, int timeout_ms)
{
    const auto start = Clock::now();
    while (ms_since(start) < timeout_ms) {
        auto shot = grab_window(dpy, w);
        if (shot && (least < 0 ? overlay_pixels(*shot, colour) == 0 : overlay_pixels(*shot, colour) > least))
            return true;
        sleep_ms(100);
    }
    return false;
}

class OverlayE2E : public GameSession {};

TEST_F(OverlayE2E, AWatchedReplayShowsItsOverlayAndPausaWhilePaused)
{
    auto run = launch(kData, {"--replay", (kCorpus / "two_players_victory.replay").string()});
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(*run);
    ASSERT_TRUE(run->wait_for_output("Joguei 1wolverine", kStartupMs)) << transcript(*run);
    // The box's yellow border and lettering, and no red until Pause.
    EXPECT_TRUE(overlay_within(dpy_, w_, {255, 226, 110}, 300, kReactMs)) << transcript(*run);
    EXPECT_TRUE(overlay_within(dpy_, w_, {255, 80, 80}, -1, kReactMs)) << transcript(*run);
    hold_key(dpy_, XK_Pause, 150);
    EXPECT_TRUE(overlay_within(dpy_, w_, {255, 80, 80}, 20, kReactMs)) << "no PAUSA" << transcript(*run);
    hold_key(dpy_, XK_Pause, 150);
    EXPECT_TRUE(overlay_within(dpy_, w_, {255, 80, 80}, -1, kReactMs)) << "PAUSA stayed" << transcript(*run);
    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

TEST_F(OverlayE2E, APlayedGameShowsNone)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run) << "no game";
    sleep_ms(1000);
    auto shot = grab_window(dpy_, w_);
    ASSERT_TRUE(shot);
    EXPECT_EQ(overlay_pixels(*shot, {20, 20, 28}), 0) << "an overlay box in a played game";
    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

}   // namespace

namespace {

TEST_F(ShelfE2E, AReplayDamagedAfterItWasListedIsSaidInAWindowAndTheShelfComesBack)
{
    auto run = launch(kData, {}, {"XDG_DATA_HOME=" + home_.string()});
    ASSERT_TRUE(window(kStartupMs)) << transcript(*run);
    sleep_ms(500);
    hold_key(dpy_, XK_r, 150);
    ASSERT_TRUE(shelf_within(true, kStartupMs)) << transcript(*run);
    std::ofstream(dir_ / "2026-12-17_10-45-12Z.replay", std::ios::trunc) << "quebrapau replay 1\n";
    hold_key(dpy_, XK_Return, 150);
    ASSERT_TRUE(shelf_within(false, kStartupMs)) << "no failure shown" << transcript(*run);
    sleep_ms(300);
    hold_key(dpy_, XK_space, 100);   // the failure's window goes at a key
    EXPECT_TRUE(shelf_within(true, kStartupMs)) << "the shelf did not come back" << transcript(*run);
    EXPECT_TRUE(run->running()) << transcript(*run);
    EXPECT_NE(run->stderr_text().find("quebrapau: " + (dir_ / "2026-12-17_10-45-12Z.replay").string() + ": "),
              std::string::npos)
        << transcript(*run);
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

}   // namespace
