// End-to-end tests of the game's start-up and menu: the real binary runs under a
// private Xvfb server and is driven with synthetic key presses.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kEscapeExitMs = 3000;   // the program ends after Escape

const char *const kPlayer1 = " \n\n########### PLAYER 1 #######\n";
const char *const kPlayer2 = " \n\n########### PLAYER 2 #######\n";

// Succeeds when `parts` occur in `text` one after another, in this order.
::testing::AssertionResult in_order(const std::string &text, const std::vector<std::string> &parts)
{
    size_t from = 0;
    for (const auto &p : parts) {
        size_t at = text.find(p, from);
        if (at == std::string::npos)
            return ::testing::AssertionFailure()
                   << "missing (in order) \"" << p << "\" after offset " << from << " in:\n"
                   << tail(text);
        from = at + p.size();
    }
    return ::testing::AssertionSuccess();
}

// The six menu pictures, with sample points that tell each of them from the others.
// The game blits its full-screen pictures at (0, 0), so window and picture
// coordinates are the same.
struct MenuPictures {
    std::vector<Picture> pics;   // pics[0] is menu1.bmp
    std::vector<Point> pts;

    MenuPictures()
    {
        for (int n = 1; n <= 6; ++n) {
            const std::string file = kData + "/menu" + std::to_string(n) + ".bmp";
            auto pic = load_bmp(file);
            if (!pic || pic->width != 1024 || pic->height != 768) {
                ADD_FAILURE() << file << " is not a readable 1024x768 BMP";
                pics.clear();
                return;
            }
            pics.push_back(std::move(*pic));
        }
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 5; ++j)
                pts.push_back({1024 * i / 8, 768 * j / 6});
        for (size_t a = 0; a < pics.size(); ++a)
            for (size_t b = a + 1; b < pics.size(); ++b) {
                std::vector<Point> differing;
                for (int y = 4; y < 768; y += 8)
                    for (int x = 4; x < 1024; x += 8)
                        if (!near(pics[a].at(x, y), pics[b].at(x, y), 48))
                            differing.push_back({x, y});
                const size_t want = std::min<size_t>(6, differing.size());
                for (size_t k = 0; k < want; ++k)
                    pts.push_back(differing[k * differing.size() / want]);
            }
    }

    bool ok() const { return pics.size() == 6; }
    const Picture &menu(int n) const { return pics[size_t(n - 1)]; }

    // The number (1..6) of the menu picture the grab shows, or 0 if none.
    int shown(const Picture &shot) const
    {
        for (int n = 1; n <= int(pics.size()); ++n)
            if (mismatches(shot, menu(n), pts).empty())
                return n;
        return 0;
    }

    // Describes the sample points where the grab differs from `pic` (empty if none).
    static std::string mismatches(const Picture &shot, const Picture &pic,
                                  const std::vector<Point> &pts)
    {
        std::ostringstream out;
        int bad = 0;
        for (const Point &p : pts) {
            const bool inside = p.x < shot.width && p.y < shot.height;
            if (inside && near(shot.at(p.x, p.y), pic.at(p.x, p.y), kColourTolerance))
                continue;
            if (++bad > 8)
                continue;   // the first few are enough to tell what is wrong
            out << " (" << p.x << "," << p.y << ")";
            if (!inside) {
                out << " outside the window;";
                continue;
            }
            const Rgb &s = shot.at(p.x, p.y), &e = pic.at(p.x, p.y);
            out << " shows " << s.r << "/" << s.g << "/" << s.b << " expected " << e.r << "/" << e.g
                << "/" << e.b << ";";
        }
        if (bad > 8)
            out << " ... " << bad << " of " << pts.size() << " points differ";
        return out.str();
    }
};

// The game's start-up and menu, told apart by the six menu pictures.
class ShellE2E : public GameSession {
protected:
    // The menu pictures, read on first use.
    const MenuPictures &menus()
    {
        if (!menus_)
            menus_.emplace();
        return *menus_;
    }

    // The menu picture the window shows now (0: none, or unreadable).
    int shown()
    {
        auto shot = grab_window(dpy_, w_);
        return shot ? menus().shown(*shot) : 0;
    }

    // Waits until the window shows menu `n` at every sample point; failure lists the differences.
    ::testing::AssertionResult shows_menu_within(int n, int timeout_ms)
    {
        std::string last = " window could not be read";
        for (int waited = 0;; waited += 100) {
            if (auto shot = grab_window(dpy_, w_)) {
                last = MenuPictures::mismatches(*shot, menus().menu(n), menus().pts);
                if (last.empty())
                    return ::testing::AssertionSuccess();
            }
            if (waited >= timeout_ms)
                break;
            sleep_ms(100);
        }
        const std::string file = ::testing::TempDir() + "quebrapau_menu" + std::to_string(n) + ".ppm";
        save_screenshot(dpy_, w_, file);
        return ::testing::AssertionFailure() << "window does not show menu" << n << ".bmp:" << last
                                             << " (screenshot: " << file << ")";
    }

    // Starts the game and waits until its window, focused, shows the opening picture.
    std::unique_ptr<GameRun> launch_to_menu()
    {
        if (!menus().ok())
            return nullptr;
        auto run = launch();
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_) {
            ADD_FAILURE() << "no window titled \"" << kTitle << "\"" << transcript(*run);
            return nullptr;
        }
        if (!focus_window(dpy_, w_)) {
            ADD_FAILURE() << "cannot focus the game window" << transcript(*run);
            return nullptr;
        }
        auto opening = shows_menu_within(1, kStartupMs);
        if (!opening) {
            ADD_FAILURE() << opening.message() << transcript(*run);
            return nullptr;
        }
        return run;
    }

    // Taps `keysym` as a person would (briefly) until the menu picture changes; returns
    // the picture then shown (0 if none is recognised, -1 if it never changed).
    // The menu reads held keys every ~80 ms, so a tap shorter than that moves one step
    // at most; a tap it did not see is repeated.
    int step(unsigned long keysym)
    {
        const int before = shown();
        for (int tap = 0; tap < 10; ++tap) {
            hold_key(dpy_, keysym, 50);
            for (int waited = 0; waited < 1000; waited += 50) {
                sleep_ms(50);
                const int now = shown();
                if (now != before && now != 0)
                    return now;
            }
        }
        return shown() == before ? -1 : 0;
    }

    std::optional<MenuPictures> menus_;
};

TEST(ShellNoDisplay, ReportsVideoErrorAndExitsWithOne)
{
    GameRun run(kGame, kData, std::nullopt);
    auto status = run.wait_exit(kStartupMs);
    ASSERT_TRUE(status.has_value()) << "game still running without a display" << transcript(run);
    EXPECT_EQ(*status, 1) << transcript(run);
    EXPECT_EQ(run.stdout_text(), "Erro ao inicializar o video\n") << transcript(run);
}

TEST_F(ShellE2E, UpThenEnterQuitsWithoutStartingAGame)
{
    auto run = launch_to_menu();
    ASSERT_TRUE(run);
    const int picture = step(XK_Up);
    ASSERT_GT(picture, 0) << "Up did not bring up a menu picture" << transcript(*run);
    hold_key(dpy_, XK_Return);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << "game did not end after Up (menu" << picture
                                    << ".bmp), Enter" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("PLAYER"), std::string::npos) << transcript(*run);
}

TEST_F(ShellE2E, DownThenEnterStartsOnePlayerGameAndEscapeEndsIt)
{
    auto run = launch_to_menu();
    ASSERT_TRUE(run);
    ASSERT_EQ(step(XK_Down), 2) << transcript(*run);
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("INIMIGOS VIVOS : 0\n", kStartupMs))
        << "one-player game did not start" << transcript(*run);
    EXPECT_TRUE(in_order(run->stdout_text(),
                         {kPlayer1, kPlayer2, "removendo\n", "INIMIGOS VIVOS : 0\n"}));
    ASSERT_TRUE(run->running()) << "game ended on its own" << transcript(*run);

    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kEscapeExitMs);
    ASSERT_TRUE(status.has_value()) << "Escape did not end the game" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

TEST_F(ShellE2E, MenuShowsOpeningPictureThenSecondAfterDown)
{
    const MenuPictures &m = menus();
    ASSERT_TRUE(m.ok());
    const auto differing = std::count_if(m.pts.begin(), m.pts.end(), [&](const Point &p) {
        return !near(m.menu(1).at(p.x, p.y), m.menu(2).at(p.x, p.y), 48);
    });
    ASSERT_GE(differing, 4) << "menu1.bmp and menu2.bmp hardly differ: the check would be blind";

    auto run = launch_to_menu();   // fails unless menu1.bmp is shown at every sample point
    ASSERT_TRUE(run);
    EXPECT_NE(step(XK_Down), -1) << "Down changed nothing" << transcript(*run);
    EXPECT_TRUE(shows_menu_within(2, kReactMs)) << transcript(*run);
}

// ---------------------------------------------------------------- damaged pictures

enum class Damage { Missing,
                    Garbage };

struct DamagedPicture {
    const char *file;
    Damage damage;
};

std::ostream &operator<<(std::ostream &o, const DamagedPicture &c)
{
    return o << c.file << (c.damage == Damage::Missing ? " missing" : " garbage");
}

// A scratch copy of the data directory, removed on destruction.
struct DataCopy {
    fs::path dir;
    DataCopy()
    {
        char tmpl[] = "/tmp/quebrapau-data-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp failed");
        dir = tmpl;
        fs::copy(kData, dir, fs::copy_options::recursive);
    }
    ~DataCopy()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

class DamagedPictureE2E : public ShellE2E, public ::testing::WithParamInterface<DamagedPicture> {};

TEST_P(DamagedPictureE2E, NamesTheFileOnStderrAndExitsWithTwo)
{
    const DamagedPicture c = GetParam();
    DataCopy data;
    const fs::path target = data.dir / c.file;
    ASSERT_TRUE(fs::exists(target)) << c.file << " is not part of the game data";
    if (c.damage == Damage::Missing) {
        fs::remove(target);
    } else {
        std::ofstream f(target, std::ios::binary | std::ios::trunc);
        unsigned v = 12345;
        for (int i = 0; i < 4096; ++i)
            f.put(char((v = v * 1103515245u + 12345u) >> 16));
    }

    // Without a display: the line and the status alone (with one, the words are also
    // shown in a window when standard error is no terminal: see test_error_window_e2e).
    auto run = std::make_unique<GameRun>(program_, data.dir.string(), std::nullopt);
    auto status = run->wait_exit(kStartupMs);
    ASSERT_TRUE(status.has_value()) << "game kept running with " << c << transcript(*run);
    EXPECT_EQ(*status, 2) << transcript(*run);

    const std::string err = run->stderr_text();
    const bool one_line = std::count(err.begin(), err.end(), '\n') == 1 && err.back() == '\n';
    EXPECT_TRUE(one_line) << "expected exactly one line on stderr" << transcript(*run);
    EXPECT_NE(err.find(c.file), std::string::npos) << "stderr does not name " << c.file
                                                   << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("PLAYER"), std::string::npos) << transcript(*run);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedPictureE2E,
                         ::testing::Values(DamagedPicture{"menu3.bmp", Damage::Missing},
                                           DamagedPicture{"menu1.bmp", Damage::Missing},
                                           DamagedPicture{"wolverine.bmp", Damage::Garbage},
                                           DamagedPicture{"menu6.bmp", Damage::Garbage}),
                         [](const auto &info) {
                             std::string n = std::string(info.param.file);
                             n = n.substr(0, n.find('.'));
                             return n + (info.param.damage == Damage::Missing ? "_missing"
                                                                              : "_garbage");
                         });

}   // namespace
