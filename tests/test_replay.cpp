// Replays: a game recorded, read back and played again to the same trace; the
// replay directory; the command line; damaged replay files, each one clear fault.
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include "game/options.h"
#include "game/session.h"
#include "input/recorder.h"
#include "input/replay_format.h"
#include "input/replay_source.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "stage/game_end.h"
#include "support/fixtures.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

// The scripted players, who press Escape after 25 s.
class ScriptedGame : public ScriptedInput {
public:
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
        char name[] = "/tmp/quebrapau-replays-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string read_file(const fs::path &p)
{
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReplayTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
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
        sched_hold();
        begin_session({source, seed, 2, record, against});
        start_game(CHOICE_TWO_PLAYERS);
        sched_release();
        for (int s = 0; s < 60 && !current_stage->quit; s++)
            sched_advance(1000);
        sched_stop();
        end_session();
        std::string trace = trace_take();
        sched_reset();
        destroy_stage();
        game.reset();
        reset_world();
        return trace;
    }

    fs::path replays() { return home.path / "quebrapau" / "replays"; }

    TempDir home;
};

TEST_F(ReplayTest, ARecordedGameIsReadBackAndPlaysAgainToTheSameTrace)
{
    ScriptedGame players;
    std::string live = play(&players, 99, true, nullptr);
    std::vector<fs::path> files(fs::directory_iterator(replays()), {});
    ASSERT_EQ(files.size(), 1u);
    std::string text = read_file(files[0]);
    EXPECT_EQ(text.rfind("quebrapau replay 1\ngame ", 0), 0u) << text;
    EXPECT_NE(text.find("\nplayers 2\nseed 99\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" +p1.right"), std::string::npos);
    EXPECT_NE(text.find(" +pause"), std::string::npos);
    EXPECT_NE(text.find(" +caps"), std::string::npos);

    Replay replay;
    ASSERT_EQ(read_replay_file(files[0].c_str(), game_version(), &replay), "");
    EXPECT_EQ(replay.checks.size(), 2u);   // at 10 s and 20 s
    EXPECT_EQ(replay.how, "escape");
    EXPECT_GE(replay.end.t, 25000);

    ReplaySource source(replay);
    std::string again = play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over());
    EXPECT_EQ(session_parting(), "");
    EXPECT_EQ(session_ending(), "escape");
    EXPECT_EQ(again, live.substr(0, again.size()));   // the live game traces on until main stops it
    EXPECT_GT(again.size(), live.size() * 9 / 10);
}

// Each way a game ends, asked 3 s in: the recording's end line names it, after the
// last whole step, its exit status is its own, the file reads back, and a game ended
// from outside replays to that same end.
struct Ending {
    EndCause cause;
    const char *word;
    int status;
};

TEST_F(ReplayTest, EveryEndIsRecordedWithItsOwnWordAndStatus)
{
    const Ending endings[] = {{EndCause::ESCAPE, "escape", 0},          {EndCause::VICTORY, "victory", 0},
                              {EndCause::GAME_OVER, "game-over", 0},    {EndCause::CLOSED, "closed", 0},
                              {EndCause::SIGNAL, "signal", 0},          {EndCause::PEER_LOST, "peer-lost", EXIT_PEER_GONE},
                              {EndCause::DESYNC, "desync", EXIT_DESYNC}};
    for (const Ending &e : endings) {
        SCOPED_TRACE(e.word);
        fs::remove_all(replays());
        ScriptedInput players;
        sched_hold();
        begin_session({&players, 5, 2, true, nullptr});
        start_game(CHOICE_TWO_PLAYERS);
        sched_release();
        sched_advance(3000);
        request_end(e.cause);   // from outside the callbacks, as main's threads ask
        sched_advance(1000);
        EXPECT_EQ(current_stage->quit, 1) << "the step loop did not end the game";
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
        size_t end = text.rfind(" end ");
        ASSERT_NE(end, std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - strlen(e.word) - 1), std::string(e.word) + "\n");
        Replay replay;
        ASSERT_EQ(read_replay_file(files[0].c_str(), game_version(), &replay), "");
        EXPECT_EQ(replay.how, e.word);
        EXPECT_EQ(replay.end.t, 3000) << "not the last whole step before the end was asked";
        if (!ends_from_outside(e.cause))
            continue;   // the game's own ends come from its callbacks, never from a replay's keys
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
    for (ReplayChange &c : replay.changes)
        if (c.t > 12000 && c.t < 14000)
            c.frame.players[0].attack = !c.frame.players[0].attack;
    ReplaySource source(replay);
    play(&source, replay.seed, false, &replay);
    EXPECT_TRUE(session_over());
    EXPECT_EQ(session_parting(), "the check at 20.0 s differs");
}

TEST_F(ReplayTest, AnUnwritableDirectoryIsOneLineAndTheGamePlaysOn)
{
    setenv("XDG_DATA_HOME", "/dev/null/nowhere", 1);
    ScriptedGame players;
    testing::internal::CaptureStderr();
    std::string trace = play(&players, 3, true, nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quebrapau: this game is not recorded: /dev/null/nowhere: Not a directory\n");
    EXPECT_NE(trace.find("removendo"), std::string::npos);
    EXPECT_EQ(recording_path(), "");
}

TEST_F(ReplayTest, TheDirectoryKeepsTheNewestFifty)
{
    fs::create_directories(replays());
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
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 51u);                             // fifty replays and the notes
    EXPECT_EQ(names.front(), "2025-01-01_12-06-00.replay");   // the six oldest are gone
    EXPECT_EQ(names.back(), "notes.txt");
}

TEST(ReplayOptions, NoRecordReplayAndVerify)
{
    auto parse = [](std::vector<const char *> args, Options *options, std::string *message) {
        args.insert(args.begin(), "quebrapau");
        return parse_options((int)args.size(), const_cast<char **>(args.data()), options, message);
    };
    Options options;
    std::string message;
    EXPECT_EQ(parse({"--no-record", "--replay", "a.replay"}, &options, &message), OptionsVerdict::PLAY);
    EXPECT_FALSE(options.record);
    EXPECT_EQ(options.replay, "a.replay");
    Options verify;
    EXPECT_EQ(parse({"--verify", "b.replay"}, &verify, &message), OptionsVerdict::PLAY);
    EXPECT_TRUE(verify.record);
    EXPECT_EQ(verify.verify, "b.replay");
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
    EXPECT_EQ(parse_replay(GetParam().text, game_version(), &replay), GetParam().fault);
}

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
        Damaged{"AnotherGameVersion", "quebrapau replay 1\ngame 0.9.0\nplayers 2\nseed 7\n100 end 00000000 escape\n",
                "recorded by version 0.9.0 of the game, this is " + std::string(game_version())},
        Damaged{"CutInTheHeader", GAME, "cut short in its header"},
        Damaged{"CutShort", HEADER + "100 +p1.right\n200 -p1.right\n", "cut short: no end line"},
        Damaged{"ThreePlayers", GAME + "players 3\nseed 7\n", "line 3: players must be 1 or 2"},
        Damaged{"SeedTooLarge", GAME + "players 1\nseed 4294967296\n", "line 4: no seed"},
        Damaged{"TimesGoBack", HEADER + "300 +p1.up\n200 -p1.up\n300 end 00000000 escape\n",
                "line 6: times go back, 200 after 300"},
        Damaged{"TwoChangesAtOnce", HEADER + "300 +p1.up\n300 -p1.up\n300 end 00000000 escape\n",
                "line 6: two change lines at 300"},
        Damaged{"UnknownAction", HEADER + "300 +p1.fly\n", "line 5: unknown action '+p1.fly'"},
        Damaged{"PressedTwice", HEADER + "300 +p2.jump\n400 +p2.jump\n", "line 6: p2.jump pressed while held"},
        Damaged{"LetGoUnheld", HEADER + "300 -escape\n", "line 5: escape let go while not held"},
        Damaged{"NoChange", HEADER + "300\n", "line 5: a change line with no change"},
        Damaged{"NotATime", HEADER + "soon +p1.up\n", "line 5: not a time: 'soon'"},
        Damaged{"TimeTooLate", HEADER + "99999999999 +p1.up\n", "line 5: not a time: '99999999999'"},
        Damaged{"BadChecksum", HEADER + "10000 check 12345\n", "line 5: a check needs one checksum of eight hexadecimal digits"},
        Damaged{"UnknownEnd", HEADER + "300 end 00000000 draw\n",
                "line 5: an end needs a checksum and victory, game-over, escape, closed, signal, peer-lost or desync"},
        Damaged{"LineAfterTheEnd", HEADER + "300 end 00000000 escape\n400 +p1.up\n", "line 6: a line after the end"},
        Damaged{"ControlCharacters", HEADER + "300 +p1.up\r\n", "line 5: not plain text"},
        Damaged{"Blanks", HEADER + "   \n", "line 5: a line of blanks"}),
    [](const ::testing::TestParamInfo<Damaged> &info) { return std::string(info.param.name); });

TEST(DamagedReplayFile, ADirectoryAFifoAnEnormousFileAndNoFileAreRefusedUnread)
{
    TempDir dir;
    Replay replay;
    EXPECT_EQ(read_replay_file(dir.path.c_str(), game_version(), &replay), "is a directory");
    fs::path fifo = dir.path / "fifo.replay";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_replay_file(fifo.c_str(), game_version(), &replay), "not a regular file");
    fs::path huge = dir.path / "huge.replay";
    {
        std::ofstream(huge) << HEADER;
    }
    fs::resize_file(huge, 1L << 40);   // a terabyte, sparse
    EXPECT_EQ(read_replay_file(huge.c_str(), game_version(), &replay),
              "too large for a replay (1099511627776 bytes)");
    EXPECT_EQ(read_replay_file((dir.path / "none.replay").c_str(), game_version(), &replay),
              "No such file or directory");
}

}   // namespace
