// Replays: a game recorded, read back and played again to the same trace; the
// replay directory; the command line; damaged replay files, each one clear fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/exit_status.h"
#include "game/replay_modes.h"
#include "game/options.h"
#include "game/session.h"
#include "game/version.h"
#include "input/recorder.h"
#include "input/replay_format.h"
#include "input/replay_source.h"
#include "platform/timers.h"
#include "platform/timers_testing.h"
#include "platform/trace.h"
#include "stage/game_end.h"
#include "support/fixtures.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

// The scripted players, who press Escape after 25 s.
class ScriptedGame : public ScriptedInput {
public:
    // Passes the scripted frame through unchanged except for escape, which is held from 25000 ms
    // on and never let go, so a game with these players is asked to end by escape a little after
    // 25 s: at t = 24990 escape is up, and at t = 25000 it is down.
    InputFrame frame(long t) override
    {
        InputFrame f = ScriptedInput::frame(t);
        f.escape = t >= 25000;
        return f;
    }
};

// A directory of its own, removed at the end.
struct TempDir {
    fs::path path;
    TempDir()
    {
        // mkdtemp rewrites the six X's in place, so the template must be a writable array rather
        // than a string literal; the pointer it returns is that same array, and it is copied into
        // path before name goes out of scope.
        char name[] = "/tmp/quebrapau-replays-XXXXXX";
        path = mkdtemp(name);
    }
    // remove_all takes the directory with everything written under it, such as the replays
    // directory a game made there.
    ~TempDir() { fs::remove_all(path); }
};

// Reads the whole file as raw characters, newlines and all, through stream-buffer iterators; the
// empty braces are the end iterator.
std::string read_file(const fs::path &p)
{
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test its own data home, so the recordings a game makes go under
// home/quebrapau/replays, as replays() builds the path. home is built before SetUp and removed
// after TearDown, so the files outlive the test body for its checks.
class ReplayTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Set after the world is up, with overwrite on, so it wins over any value already in the
        // environment; TearDown unsets it before the world goes down, in the reverse order.
        setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_DATA_HOME");
        WorldTest::TearDown();
    }

    // Plays a two-player game from source until it ends (at most 60 s) and returns its trace.
    std::string play(InputSource *source, unsigned seed, bool record, const Replay *against)
    {
        // The session and the game start while the scheduler is held, so no step runs before both
        // are in place; steps advance only after the release.
        sched_hold();
        // Two players, the given seed, recording on or off, and the replay to check against, which
        // is null for a live game.
        begin_session({source, seed, 2, record, against});
        start_game(CHOICE_TWO_PLAYERS);
        sched_release();
        // Advances one second at a time, at most 60 times, and stops after the first second in
        // which the stage quit; with ScriptedGame that is soon after 25 s rather than at 60 s.
        for (int s = 0; s < 60 && !current_stage->quit; s++)
            sched_advance(1000);
        // The scheduler stops and the session ends before trace_take, and stage, game and world
        // are reset only after it, so a second play in the same test, as a replay is, starts from
        // nothing and its trace is its own.
        sched_stop();
        end_session();
        std::string trace = trace_take();
        sched_reset();
        destroy_stage();
        game.reset();
        reset_world();
        return trace;
    }

    // Where this fixture's data home keeps its recordings; the directory exists only once the game
    // or a test has made it.
    fs::path replays() { return home.path / "quebrapau" / "replays"; }

    TempDir home;
};

TEST_F(ReplayTest, ARecordedGameIsReadBackAndPlaysAgainToTheSameTrace)
{
    ScriptedGame players;
    // A live game with seed 99, recorded; escape at 25 s ends it, and exactly one file must
    // appear.
    std::string live = play(&players, 99, true, nullptr);
    std::vector<fs::path> files(fs::directory_iterator(replays()), {});
    ASSERT_EQ(files.size(), 1u);
    std::string text = read_file(files[0]);
    // rfind with position 0 can only match at the start, so this asserts that the file begins with
    // the format line followed by the game line.
    EXPECT_EQ(text.rfind("quebrapau replay 1\ngame ", 0), 0u) << text;
    EXPECT_NE(text.find("\nplayers 2\nseed 99\n"), std::string::npos) << text;
    // Change lines name a pressed action with a leading plus, so these show that the scripted
    // players' moves and their pause and caps presses reached the file.
    EXPECT_NE(text.find(" +p1.right"), std::string::npos);
    EXPECT_NE(text.find(" +pause"), std::string::npos);
    EXPECT_NE(text.find(" +caps"), std::string::npos);

    Replay replay;
    // read_replay_file returns an empty string when the file reads whole and a fault message
    // otherwise.
    ASSERT_EQ(read_replay_file(files[0].c_str(), game_version(), &replay), "");
    EXPECT_EQ(replay.checks.size(), 2u);   // at 10 s and 20 s
    EXPECT_EQ(replay.how, "escape");
    // At or after 25000 ms, because escape is first held at 25 s.
    EXPECT_GE(replay.end.t, 25000);

    ReplaySource source(replay);
    // Recording is off, so the replay writes no second file, and the replay is passed as the one
    // to check against, so its checks are compared as it plays.
    std::string again = play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over());
    // An empty parting means no check differed; the ending is the end word of the recording.
    EXPECT_EQ(session_parting(), "");
    EXPECT_EQ(session_ending(), "escape");
    EXPECT_EQ(again, live.substr(0, again.size()));   // the live game traces on until main stops it
    // The replay stops at the recorded end while the live trace went on past it, so the replay
    // must be a prefix that covers most of it: with a live trace of 10000 bytes, more than 9000.
    EXPECT_GT(again.size(), live.size() * 9 / 10);
}

// Each way a game ends, asked 3 s in: the recording's end line names it, after the
// last whole step, its exit status is its own, the file reads back, and a game ended
// from outside replays to that same end.
struct Ending {
    // The cause asked for, the word its end line must carry, and the exit status end_status must
    // give for it.
    EndCause cause;
    const char *word;
    int status;
};

TEST_F(ReplayTest, EveryEndIsRecordedWithItsOwnWordAndStatus)
{
    // Five of these ends leave a zero status; only peer-lost and desync have a status of their
    // own.
    const Ending endings[] = {{EndCause::ESCAPE, "escape", 0},          {EndCause::VICTORY, "victory", 0},
                              {EndCause::GAME_OVER, "game-over", 0},    {EndCause::CLOSED, "closed", 0},
                              {EndCause::SIGNAL, "signal", 0},          {EndCause::PEER_LOST, "peer-lost", EXIT_PEER_GONE},
                              {EndCause::DESYNC, "desync", EXIT_DESYNC}};
    for (const Ending &e : endings) {
        SCOPED_TRACE(e.word);
        // Cleared each round, so the single file found below is this round's.
        fs::remove_all(replays());
        ScriptedInput players;
        sched_hold();
        begin_session({&players, 5, 2, true, nullptr});
        start_game(CHOICE_TWO_PLAYERS);
        sched_release();
        // Three seconds of play, then the end is asked for from outside the step loop; one more
        // second lets the loop see the request and quit.
        sched_advance(3000);
        request_end(e.cause);   // from outside the callbacks, as main's threads ask
        sched_advance(1000);
        EXPECT_EQ(current_stage->quit, 1) << "the step loop did not end the game";
        // end_requested gives the cause just asked for, so this ties each cause to its own status.
        EXPECT_EQ(end_status(end_requested()), e.status);
        sched_stop();
        end_session();
        sched_reset();
        destroy_stage();
        game.reset();
        reset_world();

        std::vector<fs::path> files(fs::directory_iterator(replays()), {});
        ASSERT_EQ(files.size(), 1u);
        std::string text = read_file(files[0]);
        // The end line is the last one, and rfind finds the last ' end ' in the text.
        size_t end = text.rfind(" end ");
        ASSERT_NE(end, std::string::npos) << text;
        // The file ends with the word and a single newline: for escape, the last seven characters
        // are 'escape' and the newline.
        EXPECT_EQ(text.substr(text.size() - strlen(e.word) - 1), std::string(e.word) + "\n");
        Replay replay;
        ASSERT_EQ(read_replay_file(files[0].c_str(), game_version(), &replay), "");
        EXPECT_EQ(replay.how, e.word);
        // Asked for at 3000 ms, the end is stamped 3000, the step the game had wholly played, and
        // not the extra second advanced after the request.
        EXPECT_EQ(replay.end.t, 3000) << "not the last whole step before the end was asked";
        if (!ends_from_outside(e.cause))
            continue;   // the game's own ends come from its callbacks, never from a replay's keys
        // For an end caused from outside, the replay must reach the same end from its end line
        // alone.
        ReplaySource source(replay);
        play(&source, replay.seed, false, &replay);
        EXPECT_EQ(session_parting(), "");
        EXPECT_EQ(session_ending(), e.word);
    }
}

TEST_F(ReplayTest, AReplayWhoseInputsWereChangedPartsAtTheFirstCheckAfter)
{
    ScriptedGame players;
    play(&players, 5, true, nullptr);
    fs::path file = *fs::directory_iterator(replays());
    Replay replay;
    ASSERT_EQ(read_replay_file(file.c_str(), game_version(), &replay), "");
    // Player one attacks for a step more, a little after 12 s.
    InputFrame attack = empty_frame();
    attack.players[0].attack = true;
    // Toggles the attack bit in the held set of every change strictly between 12 and 14 s, so
    // player one's attack is the reverse of the recording over those spans. The check at 10 s
    // comes before them and still agrees, and checks come every 10 s, so the first check to differ
    // is the one at 20 s.
    for (ReplayChange &c : replay.changes)
        if (c.t > 12000 && c.t < 14000)
            c.held ^= bits_of_frame(attack);
    ReplaySource source(replay);
    play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over());
    // The parting names the first check that differs, with its time in seconds to one decimal.
    EXPECT_EQ(session_parting(), "the check at 20.0 s differs");
}

// --verify's check, run again and again in one process (the benchmark does): each
// run plays its replay from the start, a changed one parts, and the next good one
// is the same game again.
TEST_F(ReplayTest, TheCheckOfAReplayCanBeRunAgain)
{
    ScriptedGame players;
    play(&players, 5, true, nullptr);
    fs::path file = *fs::directory_iterator(replays());
    Replay replay;
    ASSERT_EQ(read_replay_file(file.c_str(), game_version(), &replay), "");
    // A copy, so changing its inputs leaves the good replay as it was recorded.
    Replay changed = replay;
    InputFrame attack = empty_frame();
    attack.players[0].attack = true;
    for (ReplayChange &c : changed.changes)
        if (c.t > 12000 && c.t < 14000)
            c.held ^= bits_of_frame(attack);
    // Good, good, changed, good: the second run shows that a good run leaves nothing behind, and
    // the fourth shows the same for a run that parted.
    const struct {
        const Replay *replay;
        const char *parting;
    } checks[] = {{&replay, ""}, {&replay, ""}, {&changed, "the check at 20.0 s differs"}, {&replay, ""}};
    for (const auto &c : checks) {
        // check_replay plays the replay on its own, from its start, and leaves its verdict in
        // session_over and session_parting for the checks that follow.
        check_replay(*c.replay);
        EXPECT_TRUE(session_over()) << "the check never reached the recording's end";
        EXPECT_EQ(session_parting(), c.parting);
    }
}

TEST_F(ReplayTest, ARecordingCutShortPlaysToItsLastWholeLineAndStopsThere)
{
    ScriptedGame players;
    std::string live = play(&players, 11, true, nullptr);
    fs::path file = *fs::directory_iterator(replays());
    // The game was killed while it wrote the first line past 15 s.
    std::string text = read_file(file);
    // Walks line by line from the seed line and reads, with atol, the time at the start of each
    // line after it. cut ends on the newline before the first line at or past 15 s, and stops
    // keeps the time of the last line before it; the next + 1 bound skips the empty text after the
    // final newline.
    size_t cut = text.find("\nseed ");
    long stops = 0;
    for (size_t next; (next = text.find('\n', cut + 1)) != std::string::npos && next + 1 < text.size();) {
        long t = std::atol(text.c_str() + next + 1);
        cut = next;
        if (t >= 15000)
            break;
        stops = t;
    }
    Replay replay;
    // cut + 4 keeps that newline and the first three characters of the line past 15 s, a line torn
    // in the middle as a killed writer leaves it. The reader drops the torn line, so the file ends
    // at stops and holds only the check at 10 s.
    ASSERT_EQ(parse_replay(text.substr(0, cut + 4), game_version(), &replay), "");
    EXPECT_TRUE(replay.cut_short);
    EXPECT_EQ(replay.end.t, stops);
    EXPECT_EQ(replay.checks.size(), 1u);

    ReplaySource source(replay);
    std::string again = play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over());
    EXPECT_EQ(session_parting(), "");
    EXPECT_EQ(again, live.substr(0, again.size()));
    // Strictly shorter than the live trace, because the replay stops near 15 s while the live game
    // ran on to escape after 25 s.
    EXPECT_LT(again.size(), live.size());
}

// Players who pause the game at once and then change every key they have at every
// step: the most a recording can grow in a game that never ends.
class RestlessPlayers : public InputSource {
public:
    bool ready(long) override { return true; }
    // ready is true at every time, so no step waits on these players. Pause is held from 100 ms,
    // and from 200 ms every action field of every player is pressed on even step numbers and let
    // go on odd ones.
    InputFrame frame(long t) override
    {
        InputFrame f = empty_frame();
        f.pause = t >= 100;
        for (int field = 0; field < FRAME_PLAYERS * ACTIONS; field++)
            *frame_field(&f, field) = t >= 200 && t / REPLAY_STEP_MS % 2 == 0;
        return f;
    }
};

// A recording with every field changing at every step, the most a file can grow
// in a game, stops at the reader's limit: its file ends as a cut one and is read.
TEST_F(ReplayTest, ARecordingStopsAtTheReadersLimit)
{
    // The default limit must be the reader's own size bound, so what the recorder writes stays
    // within what read_replay_file accepts.
    EXPECT_EQ(recording_limit(), MAX_REPLAY_BYTES);
    // Started before start_recording, so the line said when the limit is hit is kept for the check
    // below.
    testing::internal::CaptureStderr();
    // Two players and seed 7, as the header's players and seed lines carry; this drives the
    // recorder directly, with no game running.
    ASSERT_TRUE(start_recording(game_version(), 2, 7));
    InputFrame all = empty_frame();
    // Every field of the frame, not only the player actions, so a step that flips to it writes the
    // most a change line can hold.
    for (int f = 0; f < FRAME_FIELDS; f++)
        *frame_field(&all, f) = true;
    long t = REPLAY_STEP_MS;
    // Runs until the recording stops, seen as recording_path turning empty, or until the longest
    // replay time is reached; the break past ten minutes caps the run if neither comes first.
    for (; t <= MAX_REPLAY_MS && !recording_path().empty(); t += REPLAY_STEP_MS) {
        // Odd steps press every field and even steps release them all, so every step writes the
        // longest change there is.
        record_frame(t, t / REPLAY_STEP_MS % 2 ? all : empty_frame());
        // A check line at every check interval, with the time as its checksum, so the reader never
        // stops on a missing check.
        if (t % REPLAY_CHECK_MS == 0)
            record_check(t, (unsigned)t);
        if (t % 100000 == 0)
            flush_recording();
        if (t > 10 * 60 * 1000)
            break;   // well past the limit: ten minutes of it
    }
    // Ended and finished after the stop; the cut_short check below shows that the end line never
    // reached the file.
    record_end(t, 0, "escape");
    finish_recording();
    std::string said = testing::internal::GetCapturedStderr();
    fs::path file = *fs::directory_iterator(replays());
    // The widest change line, with every field pressed at the largest time; the file must fall
    // short of the limit by less than two of the longest allowed lines plus one such change.
    long line = (long)change_line(MAX_REPLAY_MS, empty_frame(), all).size();
    EXPECT_LE((long)fs::file_size(file), MAX_REPLAY_BYTES);
    EXPECT_GT((long)fs::file_size(file), MAX_REPLAY_BYTES - 2 * (long)MAX_REPLAY_LINE - line);
    // The recorder says where it stopped on stderr, in a line holding ' stops at '.
    EXPECT_NE(said.find(" stops at "), std::string::npos) << said;
    Replay replay;
    ASSERT_EQ(read_replay_file(file.c_str(), game_version(), &replay), "");
    EXPECT_TRUE(replay.cut_short) << "no end line: the recording stopped before it";
    // Stores, as a test property, the last step the file vouches for: the game time this worst
    // case fits into the limit.
    RecordProperty("worst_case_ms", (int)replay.end.t);
}

// A game at the recording's limit: the file ends as a cut one and plays to its last line.
TEST_F(ReplayTest, ARecordingAtItsLimitPlaysToItsEnd)
{
    // 48 KiB, small enough that a minute of RestlessPlayers overruns it well within the one-minute
    // play.
    set_recording_limit(48 * 1024);
    RestlessPlayers players;
    testing::internal::CaptureStderr();
    play(&players, 5, true, nullptr);   // a minute: about three times what the limit holds
    std::string said = testing::internal::GetCapturedStderr();
    // Restored before any assertion, so a failing ASSERT below cannot leave the small limit set
    // for the tests after it.
    set_recording_limit(0);

    fs::path file = *fs::directory_iterator(replays());
    // With the 10 ms step that the faults below name, 1000 ms is step 100, an even one, so every
    // action field is pressed and pause is held; that frame sizes the longest change line these
    // players write.
    long line = (long)change_line(MAX_REPLAY_MS, empty_frame(), players.frame(1000)).size();
    EXPECT_LE((long)fs::file_size(file), 48 * 1024);
    EXPECT_GT((long)fs::file_size(file), 48 * 1024 - 2 * (long)MAX_REPLAY_LINE - line);
    EXPECT_NE(said.find(" stops at "), std::string::npos) << said;
    Replay replay;
    ASSERT_EQ(read_replay_file(file.c_str(), game_version(), &replay), "");
    EXPECT_TRUE(replay.cut_short) << "it ends as a cut recording does, not as a game that ended: " << replay.how
                                  << " at " << replay.end.t;
    // At least one check was written before the cut, so the replay is checked as it plays.
    EXPECT_GT(replay.checks.size(), 0u);

    ReplaySource source(replay);
    // The cut file, played against itself, must end at its last whole line with no differing
    // check.
    play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over()) << "it plays to its last line";
    EXPECT_EQ(session_parting(), "") << "and every check on the way agrees";
}

TEST_F(ReplayTest, AnUnwritableDirectoryIsOneLineAndTheGamePlaysOn)
{
    // A path under /dev/null cannot be a directory, so making the replays directory fails with
    // ENOTDIR; this overrides the fixture's value, which TearDown still unsets.
    setenv("XDG_DATA_HOME", "/dev/null/nowhere", 1);
    ScriptedGame players;
    testing::internal::CaptureStderr();
    std::string trace = play(&players, 3, true, nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    // The whole of stderr is that one line: the game's prefix, the reason, and the path with the
    // system's error text.
    EXPECT_EQ(said, "quebrapau: this game is not recorded: /dev/null/nowhere: Not a directory\n");
    // A word from the game's own trace that must still appear, showing that play went on without a
    // recording.
    EXPECT_NE(trace.find("removendo"), std::string::npos);
    // No recording is open, so recording_path is empty.
    EXPECT_EQ(recording_path(), "");
}

TEST_F(ReplayTest, TheDirectoryKeepsTheNewestFifty)
{
    fs::create_directories(replays());
    // Fifty-five old recordings, minutes 00 to 54, plus a file not named as a recording. With the
    // new game's file that makes 56 recordings, so pruning to fifty removes the six oldest,
    // minutes 00 to 05, and leaves notes.txt alone.
    for (int minute = 0; minute < 55; minute++) {
        char name[64];
        snprintf(name, sizeof name, "2025-01-01_12-%02d-00.replay", minute);
        std::ofstream(replays() / name) << "old\n";
    }
    std::ofstream(replays() / "notes.txt") << "mine\n";
    ScriptedGame players;
    play(&players, 1, true, nullptr);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(replays()))
        names.push_back(entry.path().filename());
    // Sorted, digits come before letters, so the oldest kept recording comes first and notes.txt
    // last.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 51u);                             // fifty replays and the notes
    EXPECT_EQ(names.front(), "2025-01-01_12-06-00.replay");   // the six oldest are gone
    EXPECT_EQ(names.back(), "notes.txt");
}

// ---------------------------------------------------------------- pruning

// A directory of replays before a game is recorded, and what pruning leaves of it.
struct Pruning {
    // The case name, which PrintTo shows and which becomes the test's name.
    const char *name;
    std::vector<std::string> before;   // files made before the game, oldest names first
    std::vector<std::string> gone;     // of those, the ones pruning removes
    bool says_more;                    // one line: more than fifty remain
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Pruning &p, std::ostream *os) { *os << p.name; }

// `count` recordings named by `stamp` with a minute from 0 up ("%02d" in it).
std::vector<std::string> recordings(const char *stamp, int count = 50)
{
    std::vector<std::string> names;
    // stamp is the printf format: with a stamp ending in '-%02d-00.replay' and count 3, the names
    // carry minutes 00, 01 and 02, in that order.
    for (int minute = 0; minute < count; minute++) {
        char name[64];
        snprintf(name, sizeof name, stamp, minute);
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string> &b)
{
    // a is taken by value, so the caller's vector stays as it was and the joined copy is returned.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PruningTest : public ::testing::TestWithParam<Pruning> {
protected:
    // Only the data home is set, because these tests drive the recorder directly, with no world or
    // game around it.
    void SetUp() override { setenv("XDG_DATA_HOME", home.path.c_str(), 1); }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    fs::path replays() { return home.path / "quebrapau" / "replays"; }
    TempDir home;
};

TEST_P(PruningTest, RemovesOnlyTheGamesOwnOldestAndNeverTheOneItWrites)
{
    const Pruning &p = GetParam();
    fs::create_directories(replays());
    // Every file gets the same line, so only the names tell the cases apart.
    for (const std::string &name : p.before)
        std::ofstream(replays() / name) << "a recording\n";
    // Captured only around start_recording, where pruning's line, if any, is written.
    testing::internal::CaptureStderr();
    // One player and seed 7.
    ASSERT_TRUE(start_recording(game_version(), 1, 7));
    std::string said = testing::internal::GetCapturedStderr();
    // An end at time 0, so the game's own file is whole and reads back with no fault.
    record_end(0, 0, "escape");
    finish_recording();
    // The game's own file is there and whole, named in UTC.
    fs::path mine = recording_path();
    // Its name holds a Z, marking that it was named in UTC.
    EXPECT_NE(mine.filename().string().find("Z"), std::string::npos) << mine;
    Replay replay;
    EXPECT_EQ(read_replay_file(mine.c_str(), game_version(), &replay), "");
    for (const std::string &name : p.before) {
        // A file listed in gone must be missing, and every other file made before the game must
        // still be there.
        bool gone = std::find(p.gone.begin(), p.gone.end(), name) != p.gone.end();
        EXPECT_EQ(fs::exists(replays() / name), !gone) << name;
    }
    // stderr is empty unless the case expects the line saying that more than fifty remain.
    EXPECT_EQ(said.empty(), !p.says_more) << said;
}

// In the first case the nine player files stay, even those that sort before every recording, and
// only the oldest of the fifty recordings goes, to make room for the game's own. In the
// future-dated cases the game's own file sorts oldest but stays, and the oldest of the others
// goes. In the last, 51 recordings plus the game's own make 52, so two go: the suffixes are
// ordered by number, so -10 comes after -3, although as strings -10 sorts before -2.
INSTANTIATE_TEST_SUITE_P(
    Table, PruningTest,
    ::testing::Values(
        // A player's own files beside fifty recordings: only the oldest recording goes.
        Pruning{"BesideThePlayersOwnFiles",
                plus(recordings("2025-01-01_12-%02d-00.replay"),
                     {"1 my best game ever.replay", "0-keep.replay", "2025-01-01_11-00-00.replay.bak",
                      "2025-01-01_11-00-00 copy.replay", "2025-01-01_11-00-00-1.replay", "2025-01-01_11-00-00-07.replay",
                      "2025-13-01_11-00-00.replay", "2025-01-01_11-00-00Z-100.replay", "9999.replay"}),
                {"2025-01-01_12-00-00.replay"}, false},
        // Fifty recordings dated in the future: the game's own is the oldest, and stays.
        Pruning{"BesideRecordingsDatedInTheFuture", recordings("2999-01-01_12-%02d-00.replay"),
                {"2999-01-01_12-00-00.replay"}, false},
        Pruning{"BesideRecordingsDatedInTheFutureInUtc", recordings("2999-01-01_12-%02d-00Z.replay"),
                {"2999-01-01_12-00-00Z.replay"}, false},
        // The second game of a second comes after the first, the tenth after the third,
        // and the older local names before the UTC ones of a later day.
        Pruning{"TheSecondGameOfASecondAfterTheFirst",
                plus({"2025-01-01_12-00-00-2.replay", "2025-01-01_12-00-00.replay", "2025-01-01_12-00-00-10.replay",
                      "2025-01-01_12-00-00-3.replay"},
                     recordings("2025-06-01_12-%02d-00Z.replay", 47)),
                {"2025-01-01_12-00-00.replay", "2025-01-01_12-00-00-2.replay"}, false}),
    [](const ::testing::TestParamInfo<Pruning> &info) { return std::string(info.param.name); });

// Holds the file open and locked, as the game that writes it does.
int hold(const fs::path &file)
{
    // Opened write-only without truncating, so the file keeps its contents; close-on-exec keeps
    // the descriptor out of any child.
    int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    // With LOCK_NB, a lock held elsewhere makes flock fail at once instead of waiting, and the
    // descriptor is closed. A failed open also yields -1, so a non-negative result always holds
    // the lock.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST_F(PruningTest, NeverRemovesARecordingAnotherGameWrites)
{
    fs::create_directories(replays());
    for (const std::string &name : recordings("2025-01-01_12-%02d-00Z.replay"))
        std::ofstream(replays() / name) << "a recording\n";
    // The oldest of the fifty is held locked, as a running game holds its file; with the new file
    // there are 51, so one must go.
    int other = hold(replays() / "2025-01-01_12-00-00Z.replay");
    ASSERT_GE(other, 0);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(start_recording(game_version(), 1, 7));
    std::string said = testing::internal::GetCapturedStderr();
    finish_recording();
    close(other);
    EXPECT_TRUE(fs::exists(replays() / "2025-01-01_12-00-00Z.replay"));
    EXPECT_FALSE(fs::exists(replays() / "2025-01-01_12-01-00Z.replay"));   // the next oldest instead
    // The count is back to fifty, so nothing is said.
    EXPECT_EQ(said, "");
}

TEST_F(PruningTest, WhenEveryOtherIsInUseItSaysSoInOneLine)
{
    fs::create_directories(replays());
    std::vector<int> held;
    for (const std::string &name : recordings("2025-01-01_12-%02d-00Z.replay")) {
        std::ofstream(replays() / name) << "a recording\n";
        // Every one of the fifty is held, so none can be pruned, and the new file makes 51.
        held.push_back(hold(replays() / name));
        ASSERT_GE(held.back(), 0);
    }
    testing::internal::CaptureStderr();
    ASSERT_TRUE(start_recording(game_version(), 1, 7));
    std::string said = testing::internal::GetCapturedStderr();
    finish_recording();
    for (int fd : held)
        close(fd);
    // Fifty held files plus the game's own: nothing was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(replays()), {}), 51);
    EXPECT_EQ(said, "quebrapau: " + replays().string() +
                        " keeps 51 recordings, more than 50: the others are in use or cannot be removed\n");
}

TEST(ReplayOptions, NoRecordReplayAndVerify)
{
    // Puts a program name in front as argv[0]; the const_cast only adapts the literals' pointers
    // to the char ** that parse_options takes.
    auto parse = [](std::vector<const char *> args, Options *options, std::string *message) {
        args.insert(args.begin(), "quebrapau");
        return parse_options((int)args.size(), const_cast<char **>(args.data()), options, message);
    };
    Options options;
    std::string message;
    // The two options combine: recording off and a replay to play.
    EXPECT_EQ(parse({"--no-record", "--replay", "a.replay"}, &options, &message), OptionsVerdict::PLAY);
    EXPECT_FALSE(options.record);
    EXPECT_EQ(options.replay, "a.replay");
    Options verify;
    EXPECT_EQ(parse({"--verify", "b.replay"}, &verify, &message), OptionsVerdict::PLAY);
    // record stays true when --verify is given alone.
    EXPECT_TRUE(verify.record);
    EXPECT_EQ(verify.verify, "b.replay");
    // Each list is refused with a message: --replay with no file, --verify with an empty name, and
    // --replay given together with --verify.
    for (std::vector<const char *> bad : {std::vector<const char *>{"--replay"}, {"--verify", ""}, {"--replay", "a", "--verify", "b"}}) {
        Options o;
        message.clear();
        EXPECT_EQ(parse(bad, &o, &message), OptionsVerdict::BAD) << bad[0];
        EXPECT_FALSE(message.empty());
    }
}

// ---------------------------------------------------------------- damaged files

const std::string GAME = "quebrapau replay 1\ngame " + std::string(game_version()) + "\n";
const std::string HEADER = GAME + "players 2\nseed 7\n";

// A text and the fault parse_replay must return for it; an empty fault means the text reads with
// none.
struct Damaged {
    const char *name;
    std::string text;
    std::string fault;
};

void PrintTo(const Damaged &d, std::ostream *os) { *os << d.name; }

class DamagedReplay : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedReplay, IsOneClearFault)
{
    Replay replay;
    // The fault is compared as a whole string, wording and line number included.
    EXPECT_EQ(parse_replay(GetParam().text, game_version(), &replay), GetParam().fault);
}

// Sound, the CRLF case and the case with no newline after the end must read with no fault; every
// other case names one. Numbers beyond any 64-bit value are still reported as written, and a
// hundred-digit seed is quoted only to its first forty digits. 86400010 is one 10 ms step past a
// day of 86400000 ms. A line over 512 bytes is a fault, but a first line of 100000 bytes is simply
// not a replay file. One CR before the newline is allowed; a doubled CR or one inside a line is
// not plain text.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedReplay,
    ::testing::Values(
        Damaged{"Sound", HEADER + "# a comment\n100 +p1.right\n\n200 -p1.right +pause\n10000 check 0a1b2c3d\n12000 end "
                                  "ffffffff victory\n# the end\n",
                ""},
        Damaged{"Empty", "", "empty"},
        Damaged{"Garbage", std::string("\x7f"
                                       "ELF\x02\x01\x01\0\0\0",
                                       10),
                "not a replay file"},
        Damaged{"AnotherFile", "hello, world\n", "not a replay file"},
        Damaged{"FutureFormat", "quebrapau replay 2\ngame 9.9.9\n", "format version 2, this game reads version 1"},
        Damaged{"FormatOfTwentyDigits", "quebrapau replay 18446744073709551617\n",
                "format version 18446744073709551617, this game reads version 1"},
        Damaged{"FormatNotANumber", "quebrapau replay one\n", "a format version that is not a number"},
        Damaged{"AnotherGameVersion", "quebrapau replay 1\ngame 0.9.0\nplayers 2\nseed 7\n100 end 00000000 escape\n",
                "recorded by version 0.9.0 of the game, this is " + std::string(game_version())},
        Damaged{"CutInTheHeader", GAME, "cut short in its header"},
        Damaged{"ThreePlayers", GAME + "players 3\nseed 7\n", "line 3: players must be 1 or 2"},
        Damaged{"SeedTooLarge", GAME + "players 1\nseed 4294967296\n", "line 4: a seed too large: '4294967296' (at most 4294967295)"},
        Damaged{"SeedOfAHundredDigits", GAME + "players 1\nseed " + std::string(100, '9') + "\n",
                "line 4: a seed too large: '" + std::string(40, '9') + "' (at most 4294967295)"},
        Damaged{"TimesGoBack", HEADER + "300 +p1.up\n200 -p1.up\n300 end 00000000 escape\n",
                "line 6: times go back, 200 after 300"},
        Damaged{"TwoChangesAtOnce", HEADER + "300 +p1.up\n300 -p1.up\n300 end 00000000 escape\n",
                "line 6: two change lines at 300"},
        Damaged{"UnknownAction", HEADER + "300 +p1.fly\n", "line 5: unknown action '+p1.fly'"},
        Damaged{"PressedTwice", HEADER + "300 +p2.jump\n400 +p2.jump\n", "line 6: p2.jump pressed while held"},
        Damaged{"LetGoUnheld", HEADER + "300 -escape\n", "line 5: escape let go while not held"},
        Damaged{"NoChange", HEADER + "300\n", "line 5: a change line with no change"},
        Damaged{"NotATime", HEADER + "soon +p1.up\n", "line 5: not a time: 'soon'"},
        Damaged{"TimeTooLate", HEADER + "99999999999 +p1.up\n", "line 5: a time too large: '99999999999' (a replay is a day at most)"},
        Damaged{"TimeJustPastADay", HEADER + "86400010 +p1.up\n", "line 5: a time too large: '86400010' (a replay is a day at most)"},
        Damaged{"TimeOfTwentyDigits", HEADER + "18446744073709551626 +p1.up\n",
                "line 5: a time too large: '18446744073709551626' (a replay is a day at most)"},
        Damaged{"NegativeTime", HEADER + "-10 +p1.up\n", "line 5: not a time: '-10'"},
        Damaged{"TimeOffTheGrid", HEADER + "1235 +p1.up\n", "line 5: a time off the steps' 10 ms grid: 1235"},
        Damaged{"EndOffTheGrid", HEADER + "1235 end 00000000 escape\n", "line 5: a time off the steps' 10 ms grid: 1235"},
        Damaged{"ChecksRemoved", HEADER + "100 +p1.up\n25000 end 00000000 escape\n", "line 6: no check at 10.0 s"},
        Damaged{"ASecondCheckRemoved", HEADER + "10000 check 00000000\n20010 +p1.up\n", "line 6: no check at 20.0 s"},
        Damaged{"CheckOffTheGrid", HEADER + "5000 check 00000000\n", "line 5: a check off the 10 s grid, at 5000"},
        Damaged{"CheckTwice", HEADER + "10000 check 00000000\n10000 check 00000000\n", "line 6: two checks at 10000"},
        Damaged{"LongLine", HEADER + "100 +p1.up" + std::string(600, ' ') + "\n", "line 5: longer than 512 bytes"},
        Damaged{"LongFirstLine", std::string(100000, 'q') + "\n", "not a replay file"},
        Damaged{"BadChecksumOfTheEnd", HEADER + "300 end 0000000g escape\n",
                "line 5: an end needs a checksum and victory, game-over, escape, closed, signal, peer-lost or desync"},
        Damaged{"BadChecksum", HEADER + "10000 check 12345\n", "line 5: a check needs one checksum of eight hexadecimal digits"},
        Damaged{"UnknownEnd", HEADER + "300 end 00000000 draw\n",
                "line 5: an end needs a checksum and victory, game-over, escape, closed, signal, peer-lost or desync"},
        Damaged{"LineAfterTheEnd", HEADER + "300 end 00000000 escape\n400 +p1.up\n", "line 6: a line after the end"},
        Damaged{"ControlCharacters", HEADER + "300 +p1.up\t\n", "line 5: not plain text"},
        Damaged{"TwoCarriageReturns", HEADER + "300 +p1.up\r\r\n", "line 5: not plain text"},
        Damaged{"ACarriageReturnInside", HEADER + "300 +p1.up\r+p1.run\n", "line 5: not plain text"},
        Damaged{"WithCrlfLineEnds", "quebrapau replay 1\r\ngame " + std::string(game_version()) +
                                        "\r\nplayers 2\r\nseed 7\r\n100 +p1.up\r\n200 end 00000000 escape\r\n",
                ""},
        Damaged{"NoNewlineAfterTheEnd", HEADER + "100 +p1.up\n200 end 00000000 escape", ""},
        Damaged{"GarbageAfterTheEndWithNoNewline", HEADER + "200 end 00000000 escape\nxx", "line 6: a line after the end"},
        Damaged{"Blanks", HEADER + "   \n", "line 5: a line of blanks"}),
    [](const ::testing::TestParamInfo<Damaged> &info) { return std::string(info.param.name); });

// A recording with no end line, and where it stops.
struct CutShort {
    // A text with no end line, the time of the last step it vouches for, and the number of change
    // lines kept.
    const char *name;
    std::string text;
    long stops;       // the last step the file vouches for
    size_t changes;   // the changes read
};

void PrintTo(const CutShort &c, std::ostream *os) { *os << c.name; }

class CutShortReplay : public ::testing::TestWithParam<CutShort> {};

TEST_P(CutShortReplay, IsReadToItsLastWholeLine)
{
    Replay replay;
    // A recording with no end line is no fault: it reads as cut short, with no end word.
    ASSERT_EQ(parse_replay(GetParam().text, game_version(), &replay), "");
    EXPECT_TRUE(replay.cut_short);
    EXPECT_EQ(replay.how, "");
    EXPECT_EQ(replay.end.t, GetParam().stops);
    EXPECT_EQ(replay.changes.size(), GetParam().changes);
}

// A last line with no newline is dropped even when it would read whole, as '300 +p1.run' would,
// and the NUL bytes a power cut leaves are dropped the same way. A torn end line leaves the file
// at the change before it. In BeforeTheCheckOfItsLastStep the change at 20000 ms needs the check
// of 20 s, which is missing, so the file vouches only for 19990.
INSTANTIATE_TEST_SUITE_P(
    Table, CutShortReplay,
    ::testing::Values(
        CutShort{"AtALine", HEADER + "100 +p1.right\n200 -p1.right\n", 200, 2},
        CutShort{"InALine", HEADER + "100 +p1.right\n200 -p1.right\n300 +p1.ri", 200, 2},
        CutShort{"InALineThatReadsWhole", HEADER + "100 +p1.right\n200 -p1.right\n300 +p1.run", 200, 2},
        CutShort{"InTheEndLine", HEADER + "100 +p1.right\n200 end 0000", 100, 1},
        CutShort{"WithTheZerosOfAPowerCut", HEADER + "100 +p1.right\n" + std::string(4096, '\0'), 100, 1},
        CutShort{"WithALongTailOfZeros", HEADER + "100 +p1.right\n" + std::string(100000, '\0'), 100, 1},
        CutShort{"AfterACheck", HEADER + "100 +p1.right\n10000 check 00000000\n", 10000, 1},
        // The cut lost the check of the step at 20 s: the file vouches for the step before.
        CutShort{"BeforeTheCheckOfItsLastStep", HEADER + "10000 check 00000000\n20000 +p1.up\n", 19990, 1},
        CutShort{"AfterItsHeader", HEADER, 0, 0}),
    [](const ::testing::TestParamInfo<CutShort> &info) { return std::string(info.param.name); });

// A game with a change at every other step and its checks, `bytes` long at least,
// and its end.
std::string long_game(size_t bytes)
{
    std::string text = HEADER;
    bool held = false;
    long t = 10;
    // Steps from 10 ms in 10 ms until the text reaches bytes: a check line at each multiple of
    // REPLAY_CHECK_MS, and otherwise p1.up toggled at 10, 30, 50 and so on; steps such as 20 or 40
    // write nothing.
    for (; text.size() < bytes; t += 10) {
        if (t % REPLAY_CHECK_MS == 0)
            text += check_line(t, (unsigned)t);
        else if (t % 20 == 10) {
            text += std::to_string(t) + (held ? " -p1.up\n" : " +p1.up\n");
            held = !held;
        }
    }
    // The end comes at the t the loop stopped on, one step after the last line written, with
    // 0xabcd as its checksum.
    return text + end_line(t, 0xabcd, "victory");
}

TEST(ReplayFile, IsReadPieceByPieceAsTheSameReplayAsItsText)
{
    TempDir dir;
    std::string text = long_game(300000);
    // Cut anywhere, the file reads as its text does, and a piece's edge changes nothing.
    for (size_t size : {text.size(), (size_t)65536, (size_t)65537, (size_t)131071, (size_t)200003}) {
        fs::path file = dir.path / ("game" + std::to_string(size) + ".replay");
        std::ofstream(file, std::ios::binary) << text.substr(0, size);
        Replay from_file, from_text;
        // The file and the same bytes given as text must yield the same fault and the same counts.
        std::string fault = read_replay_file(file.c_str(), game_version(), &from_file);
        EXPECT_EQ(fault, parse_replay(text.substr(0, size), game_version(), &from_text)) << size;
        EXPECT_EQ(from_file.changes.size(), from_text.changes.size()) << size;
        EXPECT_EQ(from_file.checks.size(), from_text.checks.size()) << size;
        EXPECT_EQ(from_file.end.t, from_text.end.t) << size;
        // Every size below the whole text loses the end line, so only the whole file is not cut
        // short.
        EXPECT_EQ(from_file.cut_short, size < text.size()) << size;
    }
    Replay whole;
    ASSERT_EQ(parse_replay(text, game_version(), &whole), "");
    EXPECT_EQ(whole.how, "victory");
    // One check per interval up to the end, because long_game writes one at each multiple of
    // REPLAY_CHECK_MS before it.
    EXPECT_EQ(whole.checks.size(), (size_t)whole.end.t / REPLAY_CHECK_MS);
    EXPECT_EQ(whole.changes.back().held, 0u);   // p1.up let go last
}

TEST(ReplayFile, TheLongestLineOfAChangeIsRead)
{
    InputFrame all = empty_frame();
    for (int f = 0; f < FRAME_FIELDS; f++)
        *frame_field(&all, f) = true;
    // The longest change line, with every field pressed at once at the largest time a replay may
    // have; it must fit under MAX_REPLAY_LINE.
    std::string line = change_line(MAX_REPLAY_MS, empty_frame(), all);
    EXPECT_LT(line.size(), MAX_REPLAY_LINE);
    Replay replay;
    std::string text = HEADER;
    // Checks at every interval up to MAX_REPLAY_MS, so a change that late does not fault for a
    // missing check.
    for (long t = REPLAY_CHECK_MS; t <= MAX_REPLAY_MS; t += REPLAY_CHECK_MS)
        text += check_line(t, 0);
    EXPECT_EQ(parse_replay(text + line, game_version(), &replay), "");   // cut short
    // An end at the same time as the change is accepted.
    EXPECT_EQ(parse_replay(text + line + end_line(MAX_REPLAY_MS, 0, "closed"), game_version(), &replay), "");
    ASSERT_EQ(replay.changes.size(), 1u);
    // The change's held bits equal every field, and turning it back into a frame gives the frame
    // it was written from.
    EXPECT_EQ(replay.changes[0].held, bits_of_frame(all));
    EXPECT_TRUE(same_frame(frame_of_change(replay.changes[0]), all));
}

TEST(DamagedReplayFile, ADirectoryAFifoAnEnormousFileAndNoFileAreRefusedUnread)
{
    TempDir dir;
    Replay replay;
    EXPECT_EQ(read_replay_file(dir.path.c_str(), game_version(), &replay), "is a directory, not a replay file");
    fs::path fifo = dir.path / "fifo.replay";
    // No writer ever opens the FIFO, so a reader that opened it for reading in blocking mode would
    // wait forever; the expected message refuses it by its kind.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_replay_file(fifo.c_str(), game_version(), &replay), "is a FIFO, not a replay file");
    fs::path huge = dir.path / "huge.replay";
    {
        std::ofstream(huge) << HEADER;
    }
    // resize_file extends the file without writing data, so it takes almost no disk; the reader
    // must refuse it by its size, 1 << 40 = 1099511627776 bytes.
    fs::resize_file(huge, 1L << 40);   // a terabyte, sparse
    EXPECT_EQ(read_replay_file(huge.c_str(), game_version(), &replay),
              "too large for a replay (1099511627776 bytes)");
    // A missing file gives the system's error text after 'cannot be opened: '.
    EXPECT_EQ(read_replay_file((dir.path / "none.replay").c_str(), game_version(), &replay),
              "cannot be opened: No such file or directory");
    fs::path just_too_large = dir.path / "newlines.replay";
    // One byte over MAX_REPLAY_BYTES, and the expected 8388609 shows that limit to be 8388608
    // bytes; the file is only newlines, so its size alone is what gets it refused.
    std::ofstream(just_too_large) << std::string(MAX_REPLAY_BYTES + 1, '\n');
    EXPECT_EQ(read_replay_file(just_too_large.c_str(), game_version(), &replay),
              "too large for a replay (8388609 bytes)");
}

}   // namespace
