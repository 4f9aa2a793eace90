// End-to-end tests of gamepads: the real game reads two pads through the library's
// joystick driver, with the kernel's devices stood in for by fake_pad_device (these
// machines have no pad and no way to attach one). The keyboard is never touched.
#include <gtest/gtest.h>
#include <linux/joystick.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Axes and buttons of the fake pad, numbered as the kernel numbers a common pad's.
constexpr int kStickX = 0, kLeftTrigger = 2, kRightTrigger = 5, kHatX = 6, kHatY = 7;
constexpr int kBottomFace = 0, kStart = 7;
constexpr int kFull = 32767;

// One fake pad: a FIFO that the game opens as /dev/input/jsN, and the events written
// into it; or, as the device answers when told so, a laptop's accelerometer.
class FakePad {
public:
    explicit FakePad(fs::path fifo, bool accelerometer = false)
        : fifo_(std::move(fifo)), accelerometer_(accelerometer)
    {
        if (mkfifo(fifo_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
    }
    ~FakePad() { unplug(); }

    // Waits until the game has opened the pad, then sends its state at rest as the
    // kernel does on opening: every axis (a pad's triggers all the way out, the
    // accelerometer's z axis pulled down by gravity) and every button.
    bool connect(int timeout_ms)
    {
        const auto start = Clock::now();
        while ((fd_ = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
            if (errno != ENXIO || ms_since(start) >= timeout_ms)
                return false;
            sleep_ms(20);
        }
        if (accelerometer_) {
            for (int a = 0; a < 3; ++a)
                send(JS_EVENT_AXIS | JS_EVENT_INIT, a, a == 2 ? kFull : 0);
            return true;
        }
        for (int a = 0; a < 8; ++a)
            send(JS_EVENT_AXIS | JS_EVENT_INIT, a, a == kLeftTrigger || a == kRightTrigger ? -kFull : 0);
        for (int b = 0; b < 11; ++b)
            send(JS_EVENT_BUTTON | JS_EVENT_INIT, b, 0);
        return true;
    }
    // Moves an axis to `value` (-32767 .. 32767).
    void axis(int number, int value) { send(JS_EVENT_AXIS, number, value); }
    // Presses or lets go of a button.
    void button(int number, bool down) { send(JS_EVENT_BUTTON, number, down ? 1 : 0); }
    // Holds an axis pushed all the way towards `sign` for `ms`, then lets it back.
    void tap_axis(int number, int sign, int ms)
    {
        axis(number, sign * kFull);
        sleep_ms(ms);
        axis(number, 0);
    }
    // Holds a button for `ms`.
    void tap_button(int number, int ms)
    {
        button(number, true);
        sleep_ms(ms);
        button(number, false);
    }
    // Closes the device's far end, as when a pad is pulled out.
    void unplug()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    void send(int type, int number, int value)
    {
        js_event e{};
        e.time = unsigned(ms_since(epoch_));
        e.value = short(value);
        e.type = (unsigned char)type;
        e.number = (unsigned char)number;
        if (fd_ >= 0)
            (void)!write(fd_, &e, sizeof e);
    }

    fs::path fifo_;
    bool accelerometer_;
    int fd_ = -1;
    Clock::time_point epoch_ = Clock::now();
};

// A game started with two fake pads plugged in.
class PadE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char tmpl[] = "/tmp/quebrapau-pads-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
        pads_[0] = std::make_unique<FakePad>(dir_ / "js0");
        pads_[1] = std::make_unique<FakePad>(dir_ / "js1");
    }
    void TearDown() override
    {
        pads_[0].reset();
        pads_[1].reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts the game with both devices (the first an accelerometer when told so)
    // and waits for the opening picture.
    std::unique_ptr<GameRun> launch_with_pads(bool first_is_accelerometer = false)
    {
        if (first_is_accelerometer) {
            pads_[0].reset();
            fs::remove(dir_ / "js0");
            pads_[0] = std::make_unique<FakePad>(dir_ / "js0", true);
        }
        menus_.clear();
        for (int n = 1; n <= 4; ++n)
            if (auto pic = picture("menu" + std::to_string(n) + ".bmp"))
                menus_.push_back(*pic);
        if (menus_.size() != 4)
            return nullptr;
        std::vector<std::string> env{"LD_PRELOAD=" FAKE_PAD_DEVICE, "QUEBRAPAU_FAKE_PAD_0=" + (dir_ / "js0").string(),
                                     "QUEBRAPAU_FAKE_PAD_1=" + (dir_ / "js1").string()};
        if (first_is_accelerometer)
            env.push_back("QUEBRAPAU_FAKE_PAD_0_ACCELEROMETER=1");
        auto run = launch(kData, {}, env);
        if (!pads_[0]->connect(kStartupMs) || !pads_[1]->connect(kStartupMs)) {
            ADD_FAILURE() << "the game did not open both pads" << transcript(*run);
            return nullptr;
        }
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !shows_menu_within(1, kStartupMs)) {
            ADD_FAILURE() << "no window showing the opening picture" << transcript(*run);
            return nullptr;
        }
        return run;
    }

    // Waits until the window shows menu picture n (1 .. 4), told from its neighbours.
    bool shows_menu_within(int n, int timeout_ms)
    {
        std::vector<Picture> others;
        for (int m = 1; m <= 4; ++m)
            if (m != n)
                others.push_back(menus_[size_t(m - 1)]);
        return shows_within(menus_[size_t(n - 1)], telling_points(menus_[size_t(n - 1)], others), timeout_ms);
    }

    // Taps pad `pad`'s d-pad down (briefly: one step of the menu at most) until menu n shows.
    bool step_down_to(int pad, int n)
    {
        for (int tap = 0; tap < 10; ++tap) {
            pads_[pad]->tap_axis(kHatY, 1, 50);
            if (shows_menu_within(n, 1000))
                return true;
        }
        return false;
    }

    // Waits until `who` has been drawn with x at least `x`; its track so far.
    std::vector<Point> walk_until(const GameRun &run, const std::string &who, int x, size_t from)
    {
        std::vector<Point> track;
        const auto start = Clock::now();
        while (ms_since(start) < 15000) {
            track = track_of(run.stdout_text(), who);
            track.erase(track.begin(), track.begin() + long(std::min(from, track.size())));
            if (!track.empty() && track.back().x >= x)
                break;
            sleep_ms(50);
        }
        return track;
    }

    fs::path dir_;
    std::unique_ptr<FakePad> pads_[2];
    std::vector<Picture> menus_;
};

TEST_F(PadE2E, TwoPadsChooseInTheMenuMoveBothPlayersAndPauseWithoutTheKeyboard)
{
    auto run = launch_with_pads();
    ASSERT_TRUE(run);
    ASSERT_TRUE(step_down_to(0, 2)) << "the first pad's d-pad did not move the menu" << transcript(*run);
    ASSERT_TRUE(step_down_to(1, 3)) << "the second pad's d-pad did not move the menu" << transcript(*run);
    pads_[1]->tap_button(kBottomFace, 250);   // "2 JOGADORES"
    ASSERT_TRUE(run->wait_for_output("Joguei " + kSabretooth, kStartupMs))
        << "no two-player game started" << transcript(*run);
    EXPECT_EQ(run->stdout_text().find("removendo\n"), std::string::npos) << transcript(*run);

    // Pads at rest (their triggers all the way out, the left one on the axis a stick's
    // left would be) move nobody: both players stay where they start.
    sleep_ms(1000);
    const std::string rest = run->stdout_text();
    for (const Point &p : track_of(rest, kWolverine))
        EXPECT_EQ(p.x, 5) << describe(track_of(rest, kWolverine));
    for (const Point &p : track_of(rest, kSabretooth))
        EXPECT_EQ(p.x, 5) << describe(track_of(rest, kSabretooth));

    // The first pad's d-pad and the second pad's stick walk their players right.
    const size_t one_from = track_of(rest, kWolverine).size(), two_from = track_of(rest, kSabretooth).size();
    pads_[0]->axis(kHatX, kFull);
    pads_[1]->axis(kStickX, kFull);
    auto one = walk_until(*run, kWolverine, 150, one_from);
    auto two = walk_until(*run, kSabretooth, 150, two_from);
    pads_[0]->axis(kHatX, 0);
    pads_[1]->axis(kStickX, 0);
    ASSERT_FALSE(one.empty() || one.back().x < 150) << "player one:" << describe(one);
    ASSERT_FALSE(two.empty() || two.back().x < 150) << "player two:" << describe(two);
    EXPECT_EQ(one.back().y, 408) << describe(one);
    EXPECT_EQ(two.back().y, 600) << describe(two);

    // Start pauses (no frame drawn while paused) and a second press releases.
    pads_[0]->tap_button(kStart, 250);
    sleep_ms(500);
    const size_t paused_at = run->stdout_text().size();
    sleep_ms(1000);
    EXPECT_EQ(all_draws_since(run->stdout_text(), paused_at), 0u) << "frames drawn while paused";
    pads_[1]->tap_button(kStart, 250);
    sleep_ms(1000);
    EXPECT_GT(all_draws_since(run->stdout_text(), paused_at), 0u) << "no frame after the second Start";

    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << "the pads made the game say something" << transcript(*run);
}

TEST_F(PadE2E, APadPulledOutKeepsTheGameRunningAndQuiet)
{
    auto run = launch_with_pads();
    ASSERT_TRUE(run);
    pads_[0]->tap_button(kStart, 250);   // Start chooses as Enter: a two-player game
    ASSERT_TRUE(run->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*run);
    pads_[0]->unplug();
    pads_[1]->unplug();
    sleep_ms(500);
    const size_t from = run->stdout_text().size();
    sleep_ms(1000);
    EXPECT_GT(all_draws_since(run->stdout_text(), from), 0u) << "the game stopped" << transcript(*run);
    ASSERT_TRUE(run->running()) << transcript(*run);
    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

// Paused by a pad's Start, the game draws nothing and the keyboard's Pause latch is
// not set, so the focus lost with the window changes nothing either: only a watch
// of the window itself sees it destroyed. One line, status 3, within a second.
TEST_F(PadE2E, AWindowDestroyedWhileAPadHoldsThePauseEndsTheProgram)
{
    auto run = launch_with_pads();
    ASSERT_TRUE(run);
    pads_[0]->tap_button(kStart, 250);   // Start chooses as Enter: a two-player game
    ASSERT_TRUE(run->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*run);
    sleep_ms(1000);
    pads_[0]->tap_button(kStart, 250);
    sleep_ms(500);
    const size_t paused_at = run->stdout_text().size();
    sleep_ms(500);
    ASSERT_EQ(all_draws_since(run->stdout_text(), paused_at), 0u) << "frames drawn while paused";
    const auto lost = Clock::now();
    XDestroyWindow(dpy_, w_);
    XSync(dpy_, False);
    auto status = run->wait_exit(1000);
    ASSERT_TRUE(status.has_value()) << "still running 1000 ms after" << transcript(*run);
    EXPECT_EQ(*status, 3) << transcript(*run);
    EXPECT_NE(run->stderr_text().find("quebrapau: lost the game window"), std::string::npos) << transcript(*run);
    std::printf("[ info ] ended %d ms after the loss\n", ms_since(lost));
}

// A laptop's accelerometer, listed by the system as the first joystick device, is
// no pad: tilting it moves neither the menu nor player one, and the real pad after
// it is the first pad, player one's.
TEST_F(PadE2E, AnAccelerometerIsNoPadAndTheRealPadIsTheFirst)
{
    auto run = launch_with_pads(true);
    ASSERT_TRUE(run);
    FakePad &tilt = *pads_[0], &pad = *pads_[1];
    tilt.axis(1, kFull);   // tilted towards the player: "down" for a stick
    EXPECT_FALSE(shows_menu_within(2, 1000)) << "tilting moved the menu" << transcript(*run);
    tilt.axis(1, 0);
    ASSERT_TRUE(step_down_to(1, 2)) << "the pad did not move the menu" << transcript(*run);
    pad.tap_button(kBottomFace, 250);   // "1 JOGADOR"
    ASSERT_TRUE(run->wait_for_output("removendo\n", kStartupMs)) << "no one-player game" << transcript(*run);

    tilt.axis(0, kFull);   // tilted to the right
    sleep_ms(1000);
    const std::string tilted = run->stdout_text();
    const auto still = track_of(tilted, kWolverine);
    ASSERT_FALSE(still.empty()) << transcript(*run);
    for (const Point &p : still)
        EXPECT_EQ(p.x, 5) << "tilting moved player one:" << describe(still);
    tilt.axis(0, 0);

    pad.axis(kHatX, kFull);
    auto walked = walk_until(*run, kWolverine, 150, still.size());
    pad.axis(kHatX, 0);
    ASSERT_FALSE(walked.empty() || walked.back().x < 150) << "the pad did not move player one:" << describe(walked);

    request_close(dpy_, w_);
    auto status = run->wait_exit(kReactMs);
    ASSERT_TRUE(status.has_value()) << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_EQ(run->stderr_text(), "") << transcript(*run);
}

}   // namespace
