// What the end-to-end tests share on top of the X harness: the game's paths and
// deadlines, reading the trace the game prints for every character it draws,
// comparing window grabs with its pictures, planned key presses, and a gtest
// fixture for a game running under its own X server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bot_moves.h"
#include "x_harness.h"

namespace e2e {

// ---------------------------------------------------------------- constants

inline const std::string kGame = QUEBRAPAU_BIN;
inline const std::string kData = DATA_DIR;
inline const std::string kTitle = "Titulo";

// Deadlines are generous: the machine is small and shared.
inline constexpr int kStartupMs = 20000;     // window up and opening picture shown
inline constexpr int kReactMs = 5000;        // game reacts to a key
inline constexpr int kColourTolerance = 8;   // 16-bit game drawn into a 24-bit server

// The two players as the trace names them (kind and name).
inline const std::string kWolverine = "1wolverine";
inline const std::string kSabretooth = "2sabretooth";

// ---------------------------------------------------------------- time

using Clock = std::chrono::steady_clock;

// Milliseconds from `t` until now.
int ms_since(Clock::time_point t);

// ---------------------------------------------------------------- points

// Writes the point as "(x,y)".
std::ostream &operator<<(std::ostream &o, const Point &p);

// The points of a track, each after a space, for failure messages.
std::string describe(const std::vector<Point> &track);

// ---------------------------------------------------------------- output of a run

// The end of a long text (the game traces a lot while it plays).
std::string tail(const std::string &text, size_t max = 3000);

// What the game printed, for failure messages.
std::string transcript(const GameRun &run);

// The lines of text that hold word, one after another on one line.
std::string lines_with(const std::string &text, const std::string &word);

// How many times word occurs in text.
size_t count_of(const std::string &text, const std::string &word);

// One drawing of a character: where its "Vou jogar" line starts in the output, and
// the position of its "Na posicao ( x,y)" line.
struct Draw {
    size_t at;
    Point p;
};

// Every drawing of `who` (kind and name, e.g. "1wolverine"), in order.
std::vector<Draw> draws_of(const std::string &out, const std::string &who);

// The last drawing of `who`; std::nullopt if it was never drawn.
std::optional<Draw> last_draw(const std::string &out, const std::string &who);

// The positions at which the game drew `who`, one per frame in order.
std::vector<Point> track_of(const std::string &out, const std::string &who);

// How many drawings of `who` start at or after offset `from`.
size_t draws_since(const std::string &out, const std::string &who, size_t from);

// How many characters, whoever they are, were drawn from offset `from` on.
size_t all_draws_since(const std::string &out, size_t from);

// ---------------------------------------------------------------- pictures

// Sample points where `pic` differs from every one of `others` (as many as `want`,
// spread over the picture), so that a match cannot come from another picture.
std::vector<Point> telling_points(const Picture &pic, const std::vector<Picture> &others,
                                  size_t want = 40);

// Telling points of a full-screen picture shown during play, only where nothing is drawn
// over it: above the characters (enemies line up no higher than player one) and below the HUD.
std::vector<Point> backdrop_points(const Picture &pic, const std::vector<Picture> &others);

// True when a pixel is the HUD's pure blue (its name and health figures).
bool hud_blue(const Rgb &pixel);

// Pixels of the grab in x0..x1, y0..y1 (inclusive) that are the HUD's pure blue.
int blue_pixels(const Picture &shot, int x0, int y0, int x1, int y1);

// Pixels of the grab at the bottom left corner in the green of the assist's mark.
int assist_mark_pixels(const Picture &shot);

// True when the grab shows `pic` at every sample point.
bool shows(const Picture &shot, const Picture &pic, const std::vector<Point> &pts);

// A full-screen picture of the game data (768 rows, at least 1024 wide); a failure
// and std::nullopt if it cannot be read.
std::optional<Picture> picture(const std::string &file);

// ---------------------------------------------------------------- keys

// Key presses and releases planned ahead, carried out by a polling loop without
// blocking it: a key's due time is counted from the plan's start.
class KeyPlan {
public:
    using Event = KeyEvent;
    // A plan for keys sent to `dpy`, with nothing planned yet.
    explicit KeyPlan(Display *dpy) : dpy_(dpy) {}
    // Releases whatever the plan still holds down.
    ~KeyPlan() { release_all(); }
    // True when every planned event has been carried out.
    bool idle() const { return events_.empty(); }
    // Replaces the plan with `events` (in time order), starting now.
    void plan(std::vector<Event> events);
    // Carries out the events that are due.
    void run_due();
    // Releases every key the plan holds down and drops the rest of the plan.
    void release_all();

private:
    Display *dpy_;
    std::vector<Event> events_;
    std::vector<unsigned long> held_;
    Clock::time_point start_;
};

// ---------------------------------------------------------------- the fixture

enum class Players { One,
                     Two };

// A game running under its own X server: one Xvfb per test, so tests are independent
// and can run in parallel.
class GameSession : public ::testing::Test {
protected:
    // Starts this test's X server.
    void SetUp() override;

    // Starts the game (program_) with `args` and `env` ("NAME=value") in `workdir` on this
    // test's display, its output going as `out` says.
    std::unique_ptr<GameRun> launch(const std::string &workdir = kData,
                                    const std::vector<std::string> &args = {},
                                    const std::vector<std::string> &env = {},
                                    const Output &out = Output{});

    // The size of this test's X screen ("WIDTHxHEIGHT"); a test that needs a larger one says so.
    virtual std::string screen_size() const { return "1280x1024"; }

    // Waits until the window shows `pic` at `pts`.
    bool shows_within(const Picture &pic, const std::vector<Point> &pts, int timeout_ms);

    // Waits until a host's window shows the opening menu picture, told apart from its
    // waiting screen: both games greeted.
    bool host_menu_within(int timeout_ms);

    // Starts the game in `workdir` and waits until its window, focused, shows the opening picture;
    // its output goes as `out` says.
    std::unique_ptr<GameRun> open_menu(const std::string &workdir = kData, const Output &out = Output{},
                                       const std::vector<std::string> &args = {});

    // Taps Up until the window no longer shows the opening picture, then presses Enter:
    // the way to leave from the menu. False (with a failure) if Up changes nothing.
    bool leave_by_menu(GameRun &run);

    // Goes through the menu and waits for the first frame of play. Two players: Enter on
    // the opening picture; one player: Down (tapped briefly, one step) to "1 JOGADOR", Enter.
    std::unique_ptr<GameRun> start_game(Players players);

    std::string program_ = kGame;   // the program launch() starts
    std::unique_ptr<VirtualDisplay> x_;
    Display *dpy_ = nullptr;
    Window w_ = 0;

private:
    // Reads menu1.bmp and menu2.bmp and the points that tell them apart; false (with a
    // failure) if they cannot be read or hardly differ.
    bool read_menus();

    std::optional<Picture> menu1_, menu2_;
    std::vector<Point> pts1_, pts2_;
};

}   // namespace e2e
