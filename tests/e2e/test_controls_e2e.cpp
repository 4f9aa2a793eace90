// End-to-end tests of the players' own keys: the set-up screen driven with real key
// presses to the laptop layout and saved, a new game played with those keys and no
// keypad key; Escape in the set-up leaving the old file byte for byte; the controls
// picture with and without a file of keys; and --controls.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// The set-up screen's background, filled to every corner.
const Rgb kSetupBack{24, 10, 32};

std::string read_file(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names in the folder of path, sorted: after a save, only the file itself.
std::vector<std::string> names_beside(const fs::path &path)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(path.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A game whose controls file lives in a directory of the test's own (XDG_CONFIG_HOME).
class ControlsE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char name[] = "/tmp/quebrapau-keys-XXXXXX";
        ASSERT_TRUE(mkdtemp(name));
        config_ = name;
        setenv("XDG_CONFIG_HOME", name, 1);   // the game inherits it
        file_ = config_ / "quebrapau" / "controls.cfg";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(config_, ignored);
    }

    // Writes the controls file.
    void write_controls(const std::string &text)
    {
        fs::create_directories(file_.parent_path());
        std::ofstream(file_, std::ios::binary) << text;
    }

    // True when the window shows the set-up screen within the deadline.
    bool setup_within(int timeout_ms)
    {
        const auto start = Clock::now();
        for (;;) {
            auto shot = grab_window(dpy_, w_);
            if (shot && std::all_of(corners_.begin(), corners_.end(),
                                    [&](const Point &p) { return near(shot->at(p.x, p.y), kSetupBack, 2); }))
                return true;
            if (ms_since(start) >= timeout_ms)
                return false;
            sleep_ms(100);
        }
    }

    // Starts the game with --setup-keys and waits for the set-up screen.
    std::unique_ptr<GameRun> open_setup()
    {
        auto run = launch(kData, {"--setup-keys"});
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_) || !setup_within(kStartupMs)) {
            ADD_FAILURE() << "no set-up screen" << transcript(*run);
            return nullptr;
        }
        return run;
    }

    // Taps key until the window shows pic (one menu step a tap); false if it never does.
    bool tap_until(unsigned long keysym, const Picture &pic, const std::vector<Point> &pts)
    {
        for (int tap = 0; tap < 10; ++tap) {
            hold_key(dpy_, keysym, 50);
            if (shows_within(pic, pts, 1000))
                return true;
        }
        return false;
    }

    // From the opening picture to the controls picture: Up to SAIR, Up to CONTROLES, Enter;
    // true once the window shows menu6 at pts.
    bool open_controls_picture(const Picture &menu6, const std::vector<Point> &pts)
    {
        auto menu4 = picture("menu4.bmp"), menu5 = picture("menu5.bmp");
        if (!menu4 || !menu5)
            return false;
        const auto pts5 = telling_points(*menu5, {*menu4}), pts4 = telling_points(*menu4, {*menu5});
        if (!tap_until(XK_Up, *menu5, pts5) || !tap_until(XK_Up, *menu4, pts4))
            return false;
        hold_key(dpy_, XK_Return);
        return shows_within(menu6, pts, kReactMs);
    }

    // Starts the game, brings up the controls picture (seen at pts) and grabs it, then
    // closes the game; std::nullopt, with a failure, when the picture never shows.
    std::optional<Picture> grab_controls_picture(const Picture &menu6, const std::vector<Point> &pts)
    {
        auto run = open_menu();
        if (!run || !open_controls_picture(menu6, pts)) {
            ADD_FAILURE() << "no controls picture" << (run ? transcript(*run) : "");
            return std::nullopt;
        }
        auto shot = grab_window(dpy_, w_);
        request_close(dpy_, w_);
        EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
        return shot;
    }

    fs::path config_, file_;
    const std::vector<Point> corners_ = {{2, 2}, {1021, 2}, {2, 765}, {1021, 765}};
};

// Player one's positions drawn after offset from.
std::vector<Point> track_after(const GameRun &run, size_t from)
{
    std::vector<Point> track = track_of(run.stdout_text(), kWolverine);
    track.erase(track.begin(), track.begin() + long(std::min(from, track.size())));
    return track;
}

// Pixels of player one's corner of the window (where it stands at the start) that differ.
int changed_pixels(const Picture &a, const Picture &b)
{
    int changed = 0;
    for (int y = 400; y < 540; y += 2)
        for (int x = 0; x < 200; x += 2)
            changed += !near(a.at(x, y), b.at(x, y), kColourTolerance);
    return changed;
}

TEST_F(ControlsE2E, LaptopLayoutSetUpInTheGameThenPlayedWithNoKeypadKey)
{
    {
        auto run = open_setup();
        ASSERT_TRUE(run);
        hold_key(dpy_, XK_F2);       // the laptop layout
        hold_key(dpy_, XK_Return);   // saved
        const auto start = Clock::now();
        while (!fs::exists(file_) && ms_since(start) < kReactMs)
            sleep_ms(50);
        ASSERT_TRUE(fs::exists(file_)) << transcript(*run);
        request_close(dpy_, w_);
        EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
    }
    const std::string saved = read_file(file_);
    EXPECT_NE(saved.find("jump = RSHIFT"), std::string::npos) << saved;
    EXPECT_EQ(names_beside(file_), std::vector<std::string>{"controls.cfg"}) << "a new file is left beside";

    auto run = start_game(Players::One);
    ASSERT_TRUE(run);
    // A strike: player one's picture, still with no key held, changes while right Ctrl is held.
    std::optional<Picture> still;
    int moving = 0;
    for (const auto start = Clock::now(); ms_since(start) < kReactMs; sleep_ms(300)) {
        auto earlier = grab_window(dpy_, w_);
        sleep_ms(300);
        still = grab_window(dpy_, w_);
        ASSERT_TRUE(earlier && still);
        moving = changed_pixels(*earlier, *still);
        if (moving < 20)
            break;
    }
    ASSERT_LT(moving, 20) << "player one's corner never stands still";
    key_down(dpy_, XK_Control_R);
    int struck = 0;
    for (int i = 0; i < 10; ++i) {
        sleep_ms(40);
        if (auto shot = grab_window(dpy_, w_))
            struck = std::max(struck, changed_pixels(*still, *shot));
    }
    key_up(dpy_, XK_Control_R);
    EXPECT_GT(struck, 200) << "no strike seen on right Ctrl";
    sleep_ms(600);

    // A jump: right Shift lifts player one off the floor and it lands again.
    size_t before = track_of(run->stdout_text(), kWolverine).size();
    hold_key(dpy_, XK_Shift_R, 200);
    bool up = false, landed = false;
    for (const auto start = Clock::now(); !landed && ms_since(start) < kReactMs; sleep_ms(50)) {
        for (const Point &p : track_after(*run, before)) {
            up = up || p.y < 408;
            landed = up && p.y == 408;
        }
    }
    EXPECT_TRUE(up && landed) << "no jump on right Shift:" << describe(track_after(*run, before));

    // A run: Alt Gr with Right moves in steps of twice the walk (76 pixels, not 38).
    before = track_of(run->stdout_text(), kWolverine).size();
    key_down(dpy_, XK_Alt_R);
    hold_key(dpy_, XK_Right, 500);
    key_up(dpy_, XK_Alt_R);
    sleep_ms(300);
    std::vector<Point> ran = track_after(*run, before);
    bool run_step = false;
    for (size_t i = 1; i < ran.size(); ++i)
        run_step = run_step || ran[i].x - ran[i - 1].x == 76;
    EXPECT_TRUE(run_step) << "no running step on Alt Gr and Right:" << describe(ran);
    EXPECT_EQ(run->stderr_text().find("quebrapau:"), std::string::npos) << run->stderr_text();
}

TEST_F(ControlsE2E, EnterOnEveryActionKeepsTheKeysAndSavesTheFileUnchanged)
{
    // A file written by hand: the first save writes it in the game's own form.
    write_controls("[player2]\njump = T\n");
    {
        auto run = open_setup();
        ASSERT_TRUE(run);
        const std::string hand_written = read_file(file_);
        // Every action kept, then saved: Enter fifteen times.
        press_keys(dpy_, std::vector<unsigned long>(15, XK_Return), 60, 100);
        const auto start = Clock::now();
        while (read_file(file_) == hand_written && ms_since(start) < kReactMs)
            sleep_ms(50);
        request_close(dpy_, w_);
        EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
    }
    const std::string saved = read_file(file_);
    ASSERT_NE(saved, "[player2]\njump = T\n") << "Enter on every action and at the end saved nothing";
    ASSERT_NE(saved.find("jump = T"), std::string::npos) << "the set-up did not save what it kept:\n" << saved;
    // The same keys kept again save the same bytes.
    auto run = open_setup();
    ASSERT_TRUE(run);
    const auto old_time = fs::last_write_time(file_);
    press_keys(dpy_, std::vector<unsigned long>(15, XK_Return), 60, 100);
    const auto start = Clock::now();
    while (fs::last_write_time(file_) == old_time && ms_since(start) < kReactMs)
        sleep_ms(50);
    EXPECT_NE(fs::last_write_time(file_), old_time) << "Enter at the end saved nothing";
    EXPECT_EQ(read_file(file_), saved);
    EXPECT_EQ(names_beside(file_), std::vector<std::string>{"controls.cfg"}) << "a new file is left beside";
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
}

TEST_F(ControlsE2E, EscapeInTheSetUpLeavesTheOldFileByteForByte)
{
    const std::string old = "# mine\n[player1]\njump = L\nattack = K\n";
    write_controls(old);
    auto run = open_setup();
    ASSERT_TRUE(run);
    press_keys(dpy_, {XK_i, XK_j, XK_F2});   // two keys chosen, then the laptop layout, unsaved
    hold_key(dpy_, XK_Escape);
    auto menu1 = picture("menu1.bmp");
    ASSERT_TRUE(menu1);
    EXPECT_TRUE(shows_within(*menu1, telling_points(*menu1, {}), kReactMs)) << "no menu after the set-up";
    EXPECT_EQ(read_file(file_), old);
    EXPECT_EQ(names_beside(file_), std::vector<std::string>{"controls.cfg"}) << "a new file is left beside";
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
}

TEST_F(ControlsE2E, SetUpSavesThroughALinkedFileAndLeavesThePlayersOwnFiles)
{
    const fs::path dotfiles = config_ / "dotfiles" / "keys.cfg";
    fs::create_directories(dotfiles.parent_path());
    fs::create_directories(file_.parent_path());
    std::ofstream(dotfiles) << "[player1]\njump = L\n";
    fs::create_symlink("../dotfiles/keys.cfg", file_);
    std::ofstream(file_.string() + ".new") << "the player's own\n";
    auto run = open_setup();
    ASSERT_TRUE(run);
    hold_key(dpy_, XK_F2);       // the laptop layout
    hold_key(dpy_, XK_Return);   // saved
    const auto start = Clock::now();
    while (read_file(dotfiles).find("RSHIFT") == std::string::npos && ms_since(start) < kReactMs)
        sleep_ms(50);
    request_close(dpy_, w_);
    EXPECT_EQ(run->wait_exit(kReactMs), 0) << transcript(*run);
    EXPECT_NE(read_file(dotfiles).find("jump = RSHIFT"), std::string::npos) << read_file(dotfiles);
    EXPECT_TRUE(fs::is_symlink(file_)) << "the link became a plain file";
    EXPECT_EQ(read_file(file_.string() + ".new"), "the player's own\n");
    EXPECT_EQ(names_beside(dotfiles), std::vector<std::string>{"keys.cfg"}) << "a new file is left beside";
}

TEST_F(ControlsE2E, ControlsPictureIsTodaysWithoutAFileAndShowsTheKeysInForceWithOne)
{
    auto menu6 = picture("menu6.bmp");
    ASSERT_TRUE(menu6);
    auto menu4 = picture("menu4.bmp");
    ASSERT_TRUE(menu4);
    const std::vector<Point> everywhere = telling_points(*menu6, {*menu4}, 200);
    // The points of player one's panel of keys, and those outside both panels.
    std::vector<Point> panel, outside;
    for (const Point &p : everywhere) {
        const bool lists = p.y >= 130 && p.y <= 380;
        if (lists && p.x >= 52 && p.x <= 480)
            panel.push_back(p);
        else if (!lists || (p.x > 492 && p.x < 532) || p.x > 984 || p.x < 40)
            outside.push_back(p);
    }
    ASSERT_GE(panel.size(), 5u);
    auto plain = grab_controls_picture(*menu6, outside);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(shows(*plain, *menu6, everywhere)) << "the default keys change the picture";
    write_controls("[player1]\njump = L\nattack = K\n");
    auto shot = grab_controls_picture(*menu6, outside);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shows(*shot, *menu6, outside)) << "the picture changed outside the panels";
    int differ = 0;
    for (const Point &p : panel)
        differ += !near(shot->at(p.x, p.y), menu6->at(p.x, p.y), kColourTolerance);
    EXPECT_GT(differ, int(panel.size()) / 4) << "player one's keys are not drawn over the picture";
}

TEST_F(ControlsE2E, ControlsOptionPrintsTheKeysInForceAndTheirFile)
{
    const struct {
        const char *what, *file;   // nullptr: no file
        const char *out, *jump, *err;
    } cases[] = {
        {"no_file", nullptr, "# the default keys (no file ", "2_PAD", ""},
        {"custom", "[player1]\njump = L\n", "# the keys in force, from ", "L", ""},
        {"damaged", "[player1]\njump = NOPE\n", "# the keys in force, from ", "2_PAD",
         "controls.cfg:2: unknown key 'NOPE' for player1 jump; the default 2_PAD stands\n"},
        {"given_twice", "[player1]\njump = L\n\njump = K\n", "# the keys in force, from ", "L",
         "controls.cfg:4: a second 'jump' in [player1] (the first is line 2); it is ignored\n"},
    };
    for (const auto &c : cases) {
        if (c.file)
            write_controls(c.file);
        GameRun run(kGame, kData, std::nullopt, {"--controls"});
        EXPECT_EQ(run.wait_exit(kReactMs), 0) << c.what;
        EXPECT_EQ(run.stdout_text().rfind(c.out + file_.string(), 0), 0u) << c.what << ": " << run.stdout_text();
        EXPECT_NE(run.stdout_text().find(std::string("\njump = ") + c.jump + "\n"), std::string::npos)
            << c.what << ": " << run.stdout_text();
        if (*c.err) {
            EXPECT_NE(run.stderr_text().find(c.err), std::string::npos) << c.what << ": " << run.stderr_text();
            const std::string err = run.stderr_text();
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(run.stderr_text(), "") << c.what;
        }
    }
}

}   // namespace
