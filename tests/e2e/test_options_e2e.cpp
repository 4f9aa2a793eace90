// End-to-end tests of the options file and screen: a file written by hand sizes the
// window and turns recording off, a bad entry is named by its line and the game plays;
// the options screen opens with O, changes the scale when left, and keeps it in the file;
// after_game = menu brings the menu back after a game.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

const char *const kFirstDraw = "Joguei 1wolverine no buffer  de posicao 0 no array\n";

// A game with folders of its own for its options (XDG_CONFIG_HOME) and replays (XDG_DATA_HOME).
class OptionsE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char name[] = "/tmp/quebrapau-options-e2e-XXXXXX";
        home_ = mkdtemp(name);
        fs::create_directories(home_ / "config" / "quebrapau");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }
    std::vector<std::string> env() const
    {
        return {"XDG_CONFIG_HOME=" + (home_ / "config").string(), "XDG_DATA_HOME=" + (home_ / "data").string()};
    }
    fs::path options_file() const { return home_ / "config" / "quebrapau" / "options.cfg"; }
    // How many replays the game wrote.
    size_t replays() const
    {
        fs::path dir = home_ / "data" / "quebrapau" / "replays";
        size_t n = 0;
        if (fs::is_directory(dir))
            for (const auto &e : fs::directory_iterator(dir))
                n += e.is_regular_file();
        return n;
    }
    // Starts the game, plays a game of two and leaves it by Escape; the window's size
    // at the menu in *size. The game's exit status, or -1 when it did not end.
    int play_and_leave(std::unique_ptr<GameRun> *run, std::pair<int, int> *size)
    {
        *run = launch(kData, {}, env());
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_))
            return -1;
        *size = window_size();
        hold_key(dpy_, XK_Return);
        if (!(*run)->wait_for_output(kFirstDraw, kStartupMs))
            return -1;
        hold_key(dpy_, XK_Escape, 300);
        return (*run)->wait_exit(kReactMs).value_or(-1);
    }
    // The window's size now.
    std::pair<int, int> window_size()
    {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w_, &a);
        return {a.width, a.height};
    }

    // Plays a game from the menu and leaves it by Escape; true once the process,
    // started again, shows menu1 in its window (then w_, focused).
    bool menu_after_a_game(GameRun &run, const Picture &menu1)
    {
        hold_key(dpy_, XK_Return);
        if (!run.wait_for_output(kFirstDraw, kStartupMs))
            return false;
        hold_key(dpy_, XK_Escape, 300);
        w_ = 0;
        for (int tries = 0; tries < 100 && !w_; ++tries) {
            Window w = find_window(dpy_, kTitle, 200);
            if (w && focus_window(dpy_, w) && shows(*grab_window(dpy_, w), menu1, telling_points(menu1, {})))
                w_ = w;
        }
        return w_ != 0;
    }
    // Waits until a window (the game's, started again) shows menu1; then w_, focused.
    bool menu_back_within(const Picture &menu1, int timeout_ms)
    {
        const auto start = Clock::now();
        for (w_ = 0; !w_ && ms_since(start) < timeout_ms;) {
            Window w = find_window(dpy_, kTitle, 200);
            if (w && focus_window(dpy_, w) && shows(*grab_window(dpy_, w), menu1, telling_points(menu1, {})))
                w_ = w;
        }
        return w_ != 0;
    }
    // From the menu: a game of two, Caps Lock held through both stages; the moment the
    // window shows the victory picture, or nullopt.
    std::optional<Clock::time_point> play_to_victory(GameRun &run, const Picture &youwin,
                                                     const std::vector<Point> &pts)
    {
        hold_key(dpy_, XK_Return);
        if (!run.wait_for_output(kFirstDraw, kStartupMs))
            return std::nullopt;
        key_down(dpy_, XK_Caps_Lock);
        std::optional<Clock::time_point> seen;
        for (const auto start = Clock::now(); !seen && ms_since(start) < kReactMs;) {
            auto shot = grab_window(dpy_, w_);
            if (shot && shows(*shot, youwin, pts))
                seen = Clock::now();
        }
        key_up(dpy_, XK_Caps_Lock);
        return seen;
    }
    // True once the window shows the options screen's dark violet (within 5 s).
    bool shows_options_screen()
    {
        for (int tries = 0; tries < 50; ++tries) {
            auto p = pixel(dpy_, w_, 4, 4);
            if (p && std::abs(p->r - 24) <= 8 && std::abs(p->g - 10) <= 8 && std::abs(p->b - 32) <= 8)
                return true;
            usleep(100 * 1000);
        }
        return false;
    }

    fs::path home_;
};

TEST_F(OptionsE2E, AFileWrittenByHandSizesTheWindowAndStopsRecordingABadEntryIsNamed)
{
    std::ofstream(options_file()) << "# mine\n[options]\nscale = 0.75\nrecord = no\nmusic = loud\n";
    std::unique_ptr<GameRun> run;
    std::pair<int, int> size;
    ASSERT_EQ(play_and_leave(&run, &size), 0) << transcript(*run);
    EXPECT_EQ(size, std::make_pair(768, 576));
    EXPECT_EQ(run->stderr_text(), "quebrapau: options.cfg line 5 key music: bad value 'loud': give a whole "
                                  "number from 0 to 10; the default stands\n");
    EXPECT_EQ(replays(), 0u) << "recording was off";
}

TEST_F(OptionsE2E, WithoutAFileTheGameIsAsEverAndRecords)
{
    std::unique_ptr<GameRun> run;
    std::pair<int, int> size;
    ASSERT_EQ(play_and_leave(&run, &size), 0) << transcript(*run);
    EXPECT_EQ(size, std::make_pair(1024, 768));
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
    EXPECT_EQ(replays(), 1u);
    EXPECT_FALSE(fs::exists(options_file())) << "nothing writes the file unless the screen is opened";
}

TEST_F(OptionsE2E, TheScreenChangesTheScaleWhenLeftAndKeepsItInTheFile)
{
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    auto run = launch(kData, {}, env());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(*run);
    ASSERT_TRUE(focus_window(dpy_, w_)) << transcript(*run);
    ASSERT_TRUE(shows_within(*menu1, telling_points(*menu1, {}), kStartupMs)) << transcript(*run);
    hold_key(dpy_, XK_o, 150);
    sleep_ms(500);
    EXPECT_FALSE(shows(*grab_window(dpy_, w_), *menu1, telling_points(*menu1, {}))) << "no options screen";
    hold_key(dpy_, XK_Left, 150);   // the scale a step down: 0.75
    sleep_ms(300);
    hold_key(dpy_, XK_Escape, 150);
    bool resized = false;
    for (int tries = 0; tries < 50 && !resized; ++tries) {
        resized = window_size() == std::make_pair(768, 576);
        if (!resized)
            sleep_ms(100);
    }
    EXPECT_TRUE(resized) << transcript(*run);
    std::ifstream saved(options_file());
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("scale = 0.75\n"), std::string::npos) << text.str();
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

TEST_F(OptionsE2E, AfterAGameTheMenuComesBackInAFreshProcessWhenTheFileSaysSo)
{
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    std::ofstream(options_file()) << "[options]\nafter_game = menu\n";
    auto run = launch(kData, {}, env());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(*run);
    ASSERT_TRUE(focus_window(dpy_, w_)) << transcript(*run);
    ASSERT_TRUE(menu_after_a_game(*run, *menu1)) << "no menu after the game" << transcript(*run);
    EXPECT_TRUE(run->running()) << transcript(*run);
    EXPECT_EQ(replays(), 1u) << "the game before was recorded";
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

// The menu's letter keys take every press, however short: a tap of O of 20 ms opens
// the options screen each time, wherever it falls in the menu's pass of 80 ms.
TEST_F(OptionsE2E, ATwentyMillisecondTapOfOOpensTheOptions)
{
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    const auto pts = telling_points(*menu1, {});
    auto run = launch(kData, {}, env());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(*run);
    ASSERT_TRUE(shows_within(*menu1, pts, kStartupMs)) << transcript(*run);
    for (int tap = 0; tap < 4; ++tap) {
        sleep_ms(300 + 23 * tap);   // each tap at another point of the pass
        key_down(dpy_, XK_o);
        sleep_ms(20);
        key_up(dpy_, XK_o);
        EXPECT_TRUE(shows_options_screen()) << "tap " << tap << " was missed" << transcript(*run);
        hold_key(dpy_, XK_Escape, 100);
        ASSERT_TRUE(shows_within(*menu1, pts, kReactMs)) << transcript(*run);
    }
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs).value_or(-1), 0) << transcript(*run);
}

// With "FIM DO JOGO: VOLTA AO MENU" the victory picture stays until a key is pressed,
// then the menu comes back; left alone, the menu comes back after about 5 s.
TEST_F(OptionsE2E, TheVictoryPictureStaysUntilAKeyOrFiveSecondsBeforeTheMenu)
{
    auto menu1 = picture("menu1.bmp"), youwin = picture("youwin.bmp"), street = picture("cenario2.bmp"),
         harbour = picture("cenario.bmp");
    ASSERT_TRUE(menu1 && youwin && street && harbour);
    const auto pts = telling_points(*youwin, {*street, *harbour});
    std::ofstream(options_file()) << "[options]\nafter_game = menu\n";
    auto run = launch(kData, {}, env());
    ASSERT_TRUE(menu_back_within(*menu1, kStartupMs)) << transcript(*run);

    ASSERT_TRUE(play_to_victory(*run, *youwin, pts)) << "no victory picture" << transcript(*run);
    sleep_ms(4000);
    auto shot = grab_window(dpy_, w_);
    EXPECT_TRUE(shot && shows(*shot, *youwin, pts)) << "the victory picture went before 4 s" << transcript(*run);
    hold_key(dpy_, XK_x, 100);
    auto pressed = Clock::now();
    ASSERT_TRUE(menu_back_within(*menu1, kStartupMs)) << "no menu after the key" << transcript(*run);
    EXPECT_LT(ms_since(pressed), 4000) << "the key did not end the wait";

    auto shown = play_to_victory(*run, *youwin, pts);
    ASSERT_TRUE(shown) << "no victory picture in the game started again" << transcript(*run);
    ASSERT_TRUE(menu_back_within(*menu1, kStartupMs)) << "no menu after the victory" << transcript(*run);
    EXPECT_GE(ms_since(*shown), 4500) << "the picture did not stay";
    EXPECT_LT(ms_since(*shown), 10000) << "the picture stayed past its bound";
    EXPECT_TRUE(run->running()) << transcript(*run);
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs).value_or(-1), 0) << transcript(*run);
}

// The desktop's action "Opções" starts the game on the options screen (--screen options);
// a game started again after a game opens on the menu, not on that screen again.
TEST_F(OptionsE2E, TheScreenNamedAtStartOpensOnceAndNotInTheGameStartedAgain)
{
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    std::ofstream(options_file()) << "[options]\nafter_game = menu\n";
    auto run = launch(kData, {"--screen", "options"}, env());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(*run);
    ASSERT_TRUE(focus_window(dpy_, w_)) << transcript(*run);
    ASSERT_TRUE(shows_options_screen()) << "the window does not show the options screen" << transcript(*run);
    // GRAVAR JOGOS is the fifth line: Right turns recording off, Escape keeps it in the file.
    press_keys(dpy_, {XK_Down, XK_Down, XK_Down, XK_Down, XK_Right, XK_Escape});
    std::string kept;
    for (int tries = 0; tries < 50 && kept.find("record = no") == std::string::npos; ++tries) {
        usleep(100 * 1000);
        std::ifstream in(options_file());
        kept.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(kept.find("record = no"), std::string::npos) << kept << transcript(*run);
    ASSERT_TRUE(menu_after_a_game(*run, *menu1)) << "the game started again does not show the menu's picture"
                                                << transcript(*run);
    EXPECT_EQ(replays(), 0u) << "recording was turned off on the screen";
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

}   // namespace
