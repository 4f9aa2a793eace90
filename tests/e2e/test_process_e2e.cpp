// End-to-end tests of the world around the game: where its output goes, the
// signals that end it, a display lost under it, and a process stopped for a while.
// The real binary runs under a private Xvfb server.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "game_session.h"

using namespace e2e;

namespace {

constexpr int kSignalEndMs = 500;      // a signal ends the program within half a second
constexpr int kLostDisplayMs = 1000;   // a lost display ends it at once
constexpr int kEscapeExitMs = 3000;    // the program ends after Escape
constexpr int kStalledEndMs = 3500;    // ... waiting 2 s for a stalled reader at most

// The first lines of every game's trace: player one's record.
const std::string kTraceStart = " \n\n########### PLAYER 1 #######\nto mexendo com : wolverine.bmp\noi\n";

// Every line the game traces; anything else in its output is damage.
const std::regex kTraceLine(
    "| |########### (INIMIGO|PLAYER 1|PLAYER 2) #######|#########################|oi"
    "|to mexendo com : \\w+\\.bmp|zerei vetor de colisao e movimento inimigo"
    "|inicializei inimigo no estagio|defini visao do inimigo|inseri no array de objetos"
    "|criei contador pra movimento boneco|mandei inimigo perseguir|termino classe boneco"
    "| load do bitmap deu pau |criei bitmap|capturei bitmaps|capturei bitmaps de ataque"
    "|(Vou jogar|Joguei) \\d\\w+ no buffer  de posicao \\d+ no array|Na posicao \\( -?\\d+,-?\\d+\\)"
    "|NUMERO DE INIMIGOS: \\d+|lista cheia|removendo|nao encontrou|INIMIGOS VIVOS : -?\\d+");

// Succeeds when `out` is whole lines of the trace, each drawing whole ("Vou jogar",
// its position, "Joguei" for the same slot), in order.
::testing::AssertionResult whole_trace(const std::string &out)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(out.substr(at, end - at));
    if (at != out.size())
        return ::testing::AssertionFailure() << "the output ends inside a line: \"" << out.substr(at) << "\"";
    const std::regex draw("Vou jogar (\\d\\w+ no buffer  de posicao \\d+ no array)");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!std::regex_match(lines[i], kTraceLine))
            return ::testing::AssertionFailure() << "line " << i + 1 << " is no trace line: \"" << lines[i] << "\"";
        std::smatch m;
        if (!std::regex_match(lines[i], m, draw))
            continue;
        const bool whole = i + 2 < lines.size() && lines[i + 1].rfind("Na posicao (", 0) == 0 &&
                           lines[i + 2] == "Joguei " + m[1].str();
        if (!whole)
            return ::testing::AssertionFailure() << "the drawing at line " << i + 1 << " is cut or mixed";
    }
    return ::testing::AssertionSuccess();
}

// What the program itself said on standard error ("quebrapau: ..." lines), and
// whether the library or Xlib said anything of their own ending. Other noise (a
// sound system without a card) is no concern here.
std::string own_lines(const std::string &err)
{
    std::string own;
    size_t at = 0;
    for (size_t end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
        if (err.compare(at, 11, "quebrapau: ") == 0)
            own += err.substr(at, end + 1 - at);
    return own;
}

// Succeeds when standard error holds no ending message of the library or of Xlib.
::testing::AssertionResult no_library_message(const std::string &err)
{
    for (const char *text : {"Shutting down Allegro", "XIO:", "X Error"})
        if (err.find(text) != std::string::npos)
            return ::testing::AssertionFailure() << "the library said \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

// Milliseconds from `since` until the process is reaped; -1 if it still runs at the deadline.
// (wait_exit also waits for the output's end, which a stalled reader puts off.)
int ms_until_reaped(GameRun &run, Clock::time_point since, int timeout_ms)
{
    while (run.running()) {
        if (ms_since(since) >= timeout_ms)
            return -1;
        sleep_ms(5);
    }
    return ms_since(since);
}

// The game's world, seen from outside.
class ProcessE2E : public GameSession {
protected:
    // Presses Enter on the opening picture and waits until play shows the first stage
    // (read on the screen: the trace may not be readable).
    bool enter_play()
    {
        auto street = picture("cenario2.bmp"), menu = picture("menu1.bmp");
        if (!street || !menu)
            return false;
        hold_key(dpy_, XK_Return);
        return shows_within(*street, backdrop_points(*street, {*menu}), kStartupMs);
    }

    // Presses Pause until the frames stop (a press the game's poll misses is pressed
    // again); false if they never do.
    bool pause_play(const GameRun &run)
    {
        for (int press = 0; press < 3; ++press) {
            hold_key(dpy_, XK_Pause, 150);
            if (output_settles(run, 400, 1500))
                return true;
        }
        return false;
    }

    // True once the output has not grown for `quiet_ms` (within the deadline).
    bool output_settles(const GameRun &run, int quiet_ms, int timeout_ms)
    {
        const auto start = Clock::now();
        size_t size = run.stdout_text().size();
        auto since = Clock::now();
        while (ms_since(start) < timeout_ms) {
            sleep_ms(50);
            const size_t now = run.stdout_text().size();
            if (now != size) {
                size = now;
                since = Clock::now();
            } else if (ms_since(since) >= quiet_ms) {
                return true;
            }
        }
        return false;
    }
};

// ---------------------------------------------------------------- the output's fate

struct OutputCase {
    const char *name;
    Output out;
    int play_ms;   // how long play goes on before Escape
};

// Names the case in test listings.
std::ostream &operator<<(std::ostream &o, const OutputCase &c) { return o << c.name; }

class OutputE2E : public ProcessE2E, public ::testing::WithParamInterface<OutputCase> {};

// Whatever becomes of the output, play goes on (Escape is read by the timer thread,
// which a blocked write would hold for good) and Escape ends the program with 0.
// The stalled reader's pipe holds 4 KiB, as a paused terminal does: the game fills
// it within seconds and plays on for half a minute more; the reader comes back within
// the end's wait for it, and takes every line.
TEST_P(OutputE2E, PlayGoesOnAndEscapeEndsWithZero)
{
    const OutputCase c = GetParam();
    const auto start = Clock::now();
    auto run = open_menu(kData, c.out);
    ASSERT_TRUE(run);
    ASSERT_TRUE(enter_play()) << "play did not start" << transcript(*run);
    sleep_ms(c.play_ms - ms_since(start));
    ASSERT_TRUE(run->running()) << transcript(*run);
    hold_key(dpy_, XK_Escape, 300);
    EXPECT_TRUE(window_gone(dpy_, w_, kReactMs)) << "Escape did not end play" << transcript(*run);

    const int stall_left = c.out.stall_ms - ms_since(start);
    auto status = run->wait_exit(std::max(stall_left, 0) + kEscapeExitMs);
    ASSERT_TRUE(status.has_value()) << "still running after Escape" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);

    const std::string out = run->stdout_text(), err = run->stderr_text();
    if (c.out.kind == Output::Pipe && c.out.keep_lines > 0) {
        EXPECT_EQ(out, kTraceStart) << "not the first lines of the trace";
    }
    if (c.out.kind == Output::Pipe && c.out.keep_lines == 0) {
        EXPECT_TRUE(whole_trace(out));
        EXPECT_EQ(out.rfind(kTraceStart, 0), 0u) << "the trace does not start as it should";
        EXPECT_GT(out.size(), size_t(c.out.pipe_bytes) * 4) << "the reader hardly stalled the game";
        std::printf("[ info ] %zu bytes of trace, %zu drawings of player one\n", out.size(),
                    track_of(out, kWolverine).size());
    }
    const std::string said =
        c.out.kind == Output::Full ? "quebrapau: the trace stops: No space left on device\n" : "";
    EXPECT_EQ(own_lines(err), said);
    EXPECT_TRUE(no_library_message(err));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputE2E,
    ::testing::Values(OutputCase{"reader_leaves_after_five_lines", {Output::Pipe, 5, 0}, 3000},
                      OutputCase{"output_closed", {Output::Closed, 0, 0}, 3000},
                      OutputCase{"output_to_dev_full", {Output::Full, 0, 0}, 3000},
                      OutputCase{"reader_stalls_36_s", {Output::Pipe, 0, 36000, 4096}, 35000}),
    [](const auto &info) { return std::string(info.param.name); });

// The count of lines the game said its trace could not write, or -1 without that line.
int lines_not_written(const std::string &err)
{
    int lines = -1;
    if (std::sscanf(own_lines(err).c_str(), "quebrapau: the trace fell behind its reader: %d lines were not written\n",
                    &lines) != 1)
        return -1;
    return lines;
}

class StalledReaderE2E : public ProcessE2E {
protected:
    // Starts play with a reader stalled for good (a 4 KiB pipe never read), plays three
    // seconds, far more than the pipe holds, and presses Escape; the window must go.
    std::unique_ptr<GameRun> escape_before_a_stalled_reader()
    {
        auto run = open_menu(kData, Output{Output::Pipe, 0, 60000, 4096});
        if (!run || !enter_play()) {
            ADD_FAILURE() << "play did not start";
            return nullptr;
        }
        sleep_ms(3000);
        hold_key(dpy_, XK_Escape, 300);
        pressed_ = Clock::now();
        if (!window_gone(dpy_, w_, kReactMs)) {
            ADD_FAILURE() << "Escape did not end play" << transcript(*run);
            return nullptr;
        }
        return run;
    }
    Clock::time_point pressed_;
};

// Escape with a reader stalled for good: the window closes at once, the program waits
// for the reader its bounded while and ends with 0, counting the lines not written.
TEST_F(StalledReaderE2E, EscapeEndsWithinTheBoundAndCountsTheLinesLeft)
{
    auto run = escape_before_a_stalled_reader();
    ASSERT_TRUE(run);
    const int took = ms_until_reaped(*run, pressed_, kStartupMs);
    EXPECT_TRUE(took >= 0 && took <= kStalledEndMs) << "ended after " << took << " ms" << transcript(*run);
    std::printf("[ info ] ended %d ms after Escape\n", took);
    auto status = run->wait_exit(kStartupMs);
    ASSERT_TRUE(status.has_value()) << "still running" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
    EXPECT_GT(lines_not_written(run->stderr_text()), 0) << transcript(*run);
}

// After Escape the program waits for a stalled reader to take the rest of the trace;
// a signal still ends it within half a second, and what could not be written is
// counted on standard error.
TEST_F(StalledReaderE2E, ASignalEndsTheWaitAndCountsTheLinesLeft)
{
    auto run = escape_before_a_stalled_reader();
    ASSERT_TRUE(run);
    sleep_ms(300);
    ASSERT_TRUE(run->running()) << "the end did not wait for the reader" << transcript(*run);
    const auto sent = Clock::now();
    kill(run->pid(), SIGTERM);
    const int took = ms_until_reaped(*run, sent, kStartupMs);
    auto status = run->wait_exit(kStartupMs);
    ASSERT_TRUE(status.has_value()) << "still running" << transcript(*run);
    EXPECT_EQ(*status, 128 + SIGTERM) << transcript(*run);
    EXPECT_TRUE(took >= 0 && took <= kSignalEndMs) << "ended after " << took << " ms" << transcript(*run);
    EXPECT_GT(lines_not_written(run->stderr_text()), 0) << transcript(*run);
}

// ---------------------------------------------------------------- signals

enum class Phase { StartUp,
                   Menu,
                   Play,
                   Pause };

struct SignalCase {
    int sig;
    Phase phase;
    int runs;
    int batch;   // repetitions of one case are spread over a few tests
};

std::string case_name(const SignalCase &c)
{
    static const char *const phases[] = {"start_up", "menu", "play", "pause"};
    std::string name = std::string(sigabbrev_np(c.sig)) + "_in_" + phases[int(c.phase)];
    return c.batch > 0 ? name + "_" + std::to_string(c.batch) : name;
}

// Names the case in test listings.
std::ostream &operator<<(std::ostream &o, const SignalCase &c) { return o << case_name(c); }

// Two runs of every signal in every phase (QUIT too, which the library would take
// for itself); thirty of TERM in play (where the library's own handler once failed
// about one time in twenty), in three tests of ten so that they spread over the
// test runner's jobs.
std::vector<SignalCase> signal_cases()
{
    std::vector<SignalCase> cases;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        for (Phase phase : {Phase::StartUp, Phase::Menu, Phase::Play, Phase::Pause})
            if (sig != SIGTERM || phase != Phase::Play)
                cases.push_back({sig, phase, 2, 0});
    for (int batch = 1; batch <= 3; ++batch)
        cases.push_back({SIGTERM, Phase::Play, 10, batch});
    return cases;
}

class SignalE2E : public ProcessE2E, public ::testing::WithParamInterface<SignalCase> {
protected:
    // Starts the game and brings it to `phase`; nullptr (with a failure) if it cannot.
    std::unique_ptr<GameRun> bring_to(Phase phase)
    {
        if (phase == Phase::StartUp) {
            // The window is up: the picture check runs, or the menu is about to show.
            auto run = launch();
            if (!find_window(dpy_, kTitle, kStartupMs)) {
                ADD_FAILURE() << "no window" << transcript(*run);
                return nullptr;
            }
            return run;
        }
        if (phase == Phase::Menu)
            return open_menu();
        auto run = start_game(Players::Two);
        if (!run || phase == Phase::Play)
            return run;
        if (!pause_play(*run)) {
            ADD_FAILURE() << "frames go on after Pause" << transcript(*run);
            return nullptr;
        }
        return run;
    }
};

// The signal ends the program by itself, status 128 + its number, within half a
// second, with nothing from the library on standard error.
TEST_P(SignalE2E, EndsWithTheSignalsStatusWithinHalfASecond)
{
    const SignalCase c = GetParam();
    std::mt19937 random(unsigned(c.sig * 100 + int(c.phase) * 10 + c.batch));
    int slowest = 0;
    for (int n = 0; n < c.runs; ++n) {
        auto run = bring_to(c.phase);
        ASSERT_TRUE(run) << "run " << n + 1;
        if (c.phase == Phase::Play)
            sleep_ms(int(random() % 600));   // anywhere in a frame
        const auto sent = Clock::now();
        kill(run->pid(), c.sig);
        const int took = ms_until_reaped(*run, sent, kStartupMs);
        auto status = run->wait_exit(kStartupMs);
        ASSERT_TRUE(status.has_value()) << "run " << n + 1 << ": still running" << transcript(*run);
        EXPECT_EQ(*status, 128 + c.sig) << "run " << n + 1 << transcript(*run);
        EXPECT_TRUE(took >= 0 && took <= kSignalEndMs)
            << "run " << n + 1 << ": ended after " << took << " ms" << transcript(*run);
        EXPECT_EQ(own_lines(run->stderr_text()), "") << "run " << n + 1 << transcript(*run);
        EXPECT_TRUE(no_library_message(run->stderr_text())) << "run " << n + 1;
        slowest = std::max(slowest, took);
    }
    std::printf("[ info ] %d runs, the slowest ended %d ms after the signal\n", c.runs, slowest);
}

INSTANTIATE_TEST_SUITE_P(Table, SignalE2E, ::testing::ValuesIn(signal_cases()),
                         [](const auto &info) { return case_name(info.param); });

// ---------------------------------------------------------------- a lost display

struct LostCase {
    const char *name;
    Phase phase;        // Menu or Play
    bool server_dies;   // the X server killed; otherwise the game's window destroyed
};

// Names the case in test listings.
std::ostream &operator<<(std::ostream &o, const LostCase &c) { return o << c.name; }

class LostDisplayE2E : public ProcessE2E, public ::testing::WithParamInterface<LostCase> {};

// One line on standard error and status 3, at once.
TEST_P(LostDisplayE2E, EndsAtOnceWithOneLineAndStatusThree)
{
    const LostCase c = GetParam();
    auto run = c.phase == Phase::Menu ? open_menu() : start_game(Players::Two);
    ASSERT_TRUE(run);
    if (c.phase == Phase::Pause) {
        ASSERT_TRUE(pause_play(*run)) << "frames go on after Pause" << transcript(*run);
    }
    const auto lost = Clock::now();
    if (c.server_dies) {
        x_->kill_server();
        dpy_ = nullptr;
    } else {
        XDestroyWindow(dpy_, w_);
        XSync(dpy_, False);
    }
    auto status = run->wait_exit(kLostDisplayMs);
    ASSERT_TRUE(status.has_value()) << "still running " << kLostDisplayMs << " ms after" << transcript(*run);
    EXPECT_EQ(*status, 3) << transcript(*run);
    const std::string err = own_lines(run->stderr_text());
    const std::string said = c.server_dies ? "quebrapau: lost the connection to the display; the game ends\n"
                                           : "quebrapau: lost the game window (";
    EXPECT_EQ(err.rfind(said, 0), 0u) << transcript(*run);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << transcript(*run);
    EXPECT_TRUE(no_library_message(run->stderr_text()));
    std::printf("[ info ] ended %d ms after the loss: %s", ms_since(lost), err.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LostDisplayE2E,
    ::testing::Values(LostCase{"server_killed_in_the_menu", Phase::Menu, true},
                      LostCase{"server_killed_in_play", Phase::Play, true},
                      LostCase{"window_destroyed_in_the_menu", Phase::Menu, false},
                      LostCase{"window_destroyed_in_play", Phase::Play, false},
                      LostCase{"window_destroyed_in_pause", Phase::Pause, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a stopped process

// Stopped for five seconds and continued, the game resumes where it stood: in the
// second after SIGCONT it draws no more than about two seconds' worth of frames on
// top of that second's own (replaying the five seconds would draw fifty more).
TEST_F(ProcessE2E, AfterFiveSecondsStoppedPlayResumesWithoutReplayingThem)
{
    auto run = start_game(Players::Two);
    ASSERT_TRUE(run);
    sleep_ms(1000);
    kill(run->pid(), SIGSTOP);
    sleep_ms(300);   // what was written before the stop has arrived
    const size_t at_stop = run->stdout_text().size();
    sleep_ms(4700);
    kill(run->pid(), SIGCONT);
    sleep_ms(1000);
    const size_t frames = draws_since(run->stdout_text(), kWolverine, at_stop);
    EXPECT_GT(frames, 0u) << "no frame after SIGCONT" << transcript(*run);
    EXPECT_LE(frames, 20u + 10u + 5u) << "the stopped time was played" << transcript(*run);
    std::printf("[ info ] %zu frames of player one in the second after SIGCONT\n", frames);
    ASSERT_TRUE(run->running()) << transcript(*run);
    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kEscapeExitMs);
    ASSERT_TRUE(status.has_value()) << "Escape did not end the game" << transcript(*run);
    EXPECT_EQ(*status, 0) << transcript(*run);
}

}   // namespace
