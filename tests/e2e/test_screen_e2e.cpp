// End-to-end tests of the screen options: --scale opens a window that many times
// 1024x768 and shows every picture scaled, --fullscreen asks for a full-screen mode
// and falls back to the window with one line, and bad options end before any window.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The first frame of a two-player game, exactly as at scale 1.
const char *const kFirstDraw =
    "Vou jogar 1wolverine no buffer  de posicao 0 no array\n"
    "Na posicao ( 5,408)\n"
    "Joguei 1wolverine no buffer  de posicao 0 no array\n";

// True when the window point where `scale` puts picture point p shows one of the
// picture's colours around p (the library's scaling picks one pixel near it).
bool shows_scaled_at(const Picture &shot, const Picture &pic, double scale, const Point &p)
{
    const int wx = int(p.x * scale), wy = int(p.y * scale);
    if (wx >= shot.width || wy >= shot.height)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = std::clamp(p.x + dx, 0, pic.width - 1), y = std::clamp(p.y + dy, 0, pic.height - 1);
            if (near(shot.at(wx, wy), pic.at(x, y), kColourTolerance))
                return true;
        }
    return false;
}

struct ScaleCase {
    const char *what;
    const char *scale;
    double factor;
    int width, height;
    const char *screen;   // the X screen, large enough to read the whole window back
};

void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.what; }

class ScaledE2E : public GameSession, public ::testing::WithParamInterface<ScaleCase> {
protected:
    std::string screen_size() const override { return GetParam().screen; }

    // Waits until the window shows `pic` scaled at every point of `pts`.
    bool shows_scaled_within(const Picture &pic, const std::vector<Point> &pts, int timeout_ms)
    {
        const auto start = Clock::now();
        for (;;) {
            auto shot = grab_window(dpy_, w_);
            if (shot && std::all_of(pts.begin(), pts.end(), [&](const Point &p) {
                    return shows_scaled_at(*shot, pic, GetParam().factor, p);
                }))
                return true;
            if (ms_since(start) >= timeout_ms)
                return false;
            sleep_ms(100);
        }
    }
};

TEST_P(ScaledE2E, MenuAndGameShowScaledWithTheTraceOfScaleOne)
{
    const ScaleCase &c = GetParam();
    auto menu1 = picture("menu1.bmp"), menu2 = picture("menu2.bmp");
    ASSERT_TRUE(menu1 && menu2);
    const auto pts = telling_points(*menu1, {*menu2});
    ASSERT_GE(pts.size(), 4u);

    auto run = launch(kData, {"--scale", c.scale});
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(*run);
    ASSERT_TRUE(focus_window(dpy_, w_)) << transcript(*run);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w_, &a);
    EXPECT_EQ(a.width, c.width);
    EXPECT_EQ(a.height, c.height);
    ASSERT_TRUE(shows_scaled_within(*menu1, pts, kStartupMs))
        << "the opening picture is not shown scaled" << transcript(*run);

    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output(kFirstDraw, kStartupMs)) << transcript(*run);
    const std::string out = run->stdout_text();
    EXPECT_EQ(out.find(" \n\n########### PLAYER 1 #######\n"), 0u) << transcript(*run);
    EXPECT_NE(out.find(" \n\n########### PLAYER 2 #######\n"), std::string::npos) << transcript(*run);

    // The HUD's corners, scaled: player one's name at the left, player two's from x 500.
    const double s = c.factor;
    bool hud = false;
    for (int tries = 0; tries < 30 && !hud; ++tries) {
        auto shot = grab_window(dpy_, w_);
        hud = shot && blue_pixels(*shot, 0, 0, int(90 * s), int(18 * s)) > 0 &&
              blue_pixels(*shot, int(500 * s), 0, int(590 * s), int(18 * s)) > 0;
        if (!hud)
            sleep_ms(100);
    }
    EXPECT_TRUE(hud) << "no blue HUD text in the scaled corners" << transcript(*run);

    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "Escape did not end the game" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledE2E,
                         ::testing::Values(ScaleCase{"small", "0.75", 0.75, 768, 576, "1280x1024"},
                                           ScaleCase{"large", "2", 2.0, 2048, 1536, "2560x1600"}),
                         [](const auto &info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- a small screen

// An X screen smaller than the game's window.
class SmallScreenE2E : public GameSession {
protected:
    std::string screen_size() const override { return "800x600"; }
};

// The window opens at the size asked for, and one line suggests the scale that fits.
TEST_F(SmallScreenE2E, TheWindowOpensAsAskedAndOneLineSuggestsAScaleThatFits)
{
    auto run = launch();
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(*run);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w_, &a);
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 768);
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "closing did not end the program" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(),
              "quebrapau: the 1024x768 window is larger than the 800x600 screen; try --scale 0.75\n");
}

// ---------------------------------------------------------------- full screen

// A home folder whose library configuration offers only a full-screen driver this
// display lacks (DGA), so the full-screen request fails as on a system without one.
struct NoFullScreenHome {
    fs::path dir;
    NoFullScreenHome()
    {
        char tmpl[] = "/tmp/quebrapau-home-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        std::ofstream(dir / ".allegrorc") << "[graphics]\ngfx_card = DGA2\ngfx_cardw = XWIN\n";
    }
    ~NoFullScreenHome()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

class FullScreenE2E : public GameSession {};

TEST_F(FullScreenE2E, WithoutAFullScreenModeSaysSoInOneLineAndOpensTheWindow)
{
    auto menu1 = picture("menu1.bmp"), menu2 = picture("menu2.bmp");
    ASSERT_TRUE(menu1 && menu2);
    NoFullScreenHome home;
    GameRun run(kGame, kData, x_->name(), {"--fullscreen"}, {"HOME=" + home.dir.string()});
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_) << transcript(run);
    ASSERT_TRUE(focus_window(dpy_, w_)) << transcript(run);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, w_, &a);
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 768);
    EXPECT_TRUE(shows_within(*menu1, telling_points(*menu1, {*menu2}), kStartupMs)) << transcript(run);

    const std::string err = run.stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << transcript(run);
    EXPECT_EQ(err.rfind("quebrapau: no full-screen 1024x768 mode here", 0), 0u) << transcript(run);
    EXPECT_NE(err.find("playing in a window\n"), std::string::npos) << transcript(run);

    request_close(dpy_, w_);
    auto status = run.wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "closing the window did not end the menu" << transcript(run);
    EXPECT_EQ(*status, 0) << transcript(run);
}

TEST_F(FullScreenE2E, WithoutModeSwitchingTheLibraryCoversTheScreenWithTheGameInTheMiddle)
{
    // This display cannot switch modes; the library's full screen then covers all of it
    // and shows the 1024x768 picture in the middle, which is a full-screen game too.
    auto menu1 = picture("menu1.bmp"), menu2 = picture("menu2.bmp");
    ASSERT_TRUE(menu1 && menu2);
    std::vector<Point> pts;
    for (const Point &p : telling_points(*menu1, {*menu2}))
        pts.push_back({p.x + 128, p.y + 128});
    auto run = launch(kData, {"--fullscreen"});
    const Window root = DefaultRootWindow(dpy_);
    bool shown = false;
    for (int waited = 0; waited < kStartupMs && !shown; waited += 100) {
        auto shot = grab_window(dpy_, root);
        shown = shot && std::all_of(pts.begin(), pts.end(), [&](const Point &p) {
                    return near(shot->at(p.x, p.y), menu1->at(p.x - 128, p.y - 128), kColourTolerance);
                });
        if (!shown)
            sleep_ms(100);
    }
    EXPECT_TRUE(shown) << "the opening picture is not in the middle of the screen" << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

// ---------------------------------------------------------------- the command line

struct CommandLine {
    const char *what;
    std::vector<std::string> args;
    int status;
    const char *out;   // what standard output or standard error must hold
};

void PrintTo(const CommandLine &c, std::ostream *os) { *os << c.what; }

class CommandLineE2E : public ::testing::TestWithParam<CommandLine> {};

TEST_P(CommandLineE2E, EndsBeforeAnyWindowWithItsStatusAndText)
{
    // No display at all: an option read after the window's opening would end with status 1.
    const CommandLine &c = GetParam();
    GameRun run(kGame, kData, std::nullopt, c.args);
    auto status = run.wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(run);
    EXPECT_EQ(*status, c.status) << transcript(run);
    if (c.status == 0) {
        EXPECT_NE(run.stdout_text().find(c.out), std::string::npos) << transcript(run);
        EXPECT_EQ(run.stderr_text(), "") << transcript(run);
        return;
    }
    const std::string err = run.stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << transcript(run);
    EXPECT_NE(err.find(c.out), std::string::npos) << transcript(run);
    EXPECT_EQ(run.stdout_text(), "") << transcript(run);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineE2E,
    ::testing::Values(CommandLine{"help_lists_scale", {"--help"}, 0, "--scale S"},
                      CommandLine{"help_lists_fullscreen", {"--help"}, 0, "--fullscreen"},
                      CommandLine{"scale_too_large", {"--scale", "9"}, 2, "bad scale '9'"},
                      CommandLine{"scale_not_a_number", {"--scale=big"}, 2, "bad scale 'big'"},
                      CommandLine{"scale_without_a_value", {"--scale"}, 2, "needs a value"},
                      CommandLine{"unknown_option", {"--window"}, 2, "unknown option '--window'"}),
    [](const auto &info) { return std::string(info.param.what); });

}   // namespace
