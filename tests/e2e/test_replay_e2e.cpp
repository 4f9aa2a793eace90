// End-to-end: a game played with real keys is recorded; --verify of the recording
// says it is the same game; --replay of it in the window writes the live game's trace.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kFightMs = 120000;   // long enough to clear a wave of four (24-86 s seen)
constexpr int kEndMs = 5000;      // the game ends after Escape or the recording's end
// The seed of the recorded game: its waves come within the players' reach, so a wave
// that is not cleared is a fault of the game, not of the deal.
const char *const kSeed = "1";

class ReplayE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char name[] = "/tmp/quebrapau-replay-e2e-XXXXXX";
        home_ = mkdtemp(name);
        setenv("XDG_DATA_HOME", home_.c_str(), 1);   // the game's own replays go there
    }
    void TearDown() override { fs::remove_all(home_); }

    // The one replay the game wrote, or "".
    std::string the_replay()
    {
        fs::path dir = home_ / "quebrapau" / "replays";
        std::vector<fs::path> files;
        if (fs::is_directory(dir))
            files.assign(fs::directory_iterator(dir), {});
        return files.size() == 1 ? files[0].string() : "";
    }

    bool fight_to_a_cleared_wave(std::unique_ptr<GameRun> *live, KeyPlan *keys);

    fs::path home_;
};

// A round of the fight: both players strike for most of it (so that the enemies who
// come to them fall, however the waves are dealt), then player one walks and runs
// and player two steps aside.
std::vector<KeyPlan::Event> round_of_fight(int round)
{
    unsigned long way = round % 2 ? XK_Left : XK_Right;
    std::vector<KeyPlan::Event> keys = {
        {0, XK_KP_Insert, true}, {0, XK_e, true}, {900, XK_KP_Insert, false}, {900, XK_e, false},
        {950, way, true}, {1050, XK_KP_End, true}, {1250, XK_KP_End, false}, {1350, way, false},
        {1400, XK_g, true}, {1550, XK_g, false}, {1600, 0, false}};
    if (round == 1)
        keys.insert(keys.end() - 1, {{1600, XK_KP_Down, true}, {1750, XK_KP_Down, false}, {2600, 0, false}});
    if (round == 3)   // Pause, and Pause again a second later
        keys.insert(keys.end() - 1, {{1600, XK_Pause, true}, {1700, XK_Pause, false}, {2700, XK_Pause, true}, {2800, XK_Pause, false}, {2900, 0, false}});
    return keys;
}

// A round of a player who does not fight back: a few steps right, a few left, a wait.
std::vector<KeyPlan::Event> round_of_wandering(int round)
{
    unsigned long way = round % 3 ? XK_Right : XK_Left;
    return {{0, way, true}, {400, way, false}, {2500, 0, false}};
}

// Starts a two-player game on the test's seed and fights until a wave is cleared,
// kFightMs at most; true when one was.
bool ReplayE2E::fight_to_a_cleared_wave(std::unique_ptr<GameRun> *live, KeyPlan *keys)
{
    *live = open_menu(kData, Output{Output::Pipe}, {"--seed", kSeed});
    if (!*live)
        return false;
    hold_key(dpy_, XK_Return);   // two players
    EXPECT_TRUE((*live)->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(**live);
    const auto start = Clock::now();
    int round = 0;
    while ((*live)->stdout_text().find("INIMIGOS VIVOS : 0") == std::string::npos && ms_since(start) < kFightMs &&
           (*live)->running()) {
        keys->run_due();
        if (keys->idle())
            keys->plan(round_of_fight(++round));
        sleep_ms(20);
    }
    keys->release_all();
    return (*live)->stdout_text().find("INIMIGOS VIVOS : 0") != std::string::npos;
}

TEST_F(ReplayE2E, AGameWithRealKeysIsRecordedVerifiedAndReplayedToTheSameTrace)
{
    // Fight until a wave is cleared, then Caps Lock to the second stage, then Escape.
    std::unique_ptr<GameRun> live;
    KeyPlan keys(dpy_);
    bool cleared = fight_to_a_cleared_wave(&live, &keys);
    ASSERT_TRUE(live && cleared) << "no wave cleared on seed " << kSeed << (live ? transcript(*live) : "")
                                 << "\nwaves: " << (live ? lines_with(live->stdout_text(), "INIMIGOS") : "");
    keys.plan({{0, XK_Caps_Lock, true}, {150, XK_Caps_Lock, false}, {1500, XK_Escape, true}, {1700, XK_Escape, false}});
    while (!keys.idle() && live->running()) {
        keys.run_due();
        sleep_ms(20);
    }
    ASSERT_EQ(live->wait_exit(kEndMs), 0) << transcript(*live);
    const std::string played = live->stdout_text();

    const std::string file = the_replay();
    ASSERT_NE(file, "") << "no replay, or more than one, in " << home_;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char *seen : {"+p1.right", "+p1.run", "+p1.jump", "+p1.attack", "+p2.attack", "+pause", "-pause", "+caps"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen << " not recorded:\n"
                                                      << text;

    // Checked with no window at all.
    GameRun check(kGame, kData, std::nullopt, {"--verify", file}, {}, Output{Output::Pipe});
    ASSERT_EQ(check.wait_exit(30000), 0) << transcript(check);
    EXPECT_NE(check.stdout_text().find(" is the same game to its end: "), std::string::npos) << transcript(check);

    // Watched in the window, at four times the speed (Tab twice): the same trace, line for line.
    auto watched = launch(kData, {"--replay", file}, {}, Output{Output::Pipe});
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(*watched);
    hold_key(dpy_, XK_Tab, 60);
    sleep_ms(200);
    hold_key(dpy_, XK_Tab, 60);
    ASSERT_EQ(watched->wait_exit(kFightMs), 0) << transcript(*watched);
    const std::string replayed = watched->stdout_text();
    EXPECT_GT(replayed.size(), played.size() / 2);
    EXPECT_TRUE(played.compare(0, replayed.size(), replayed) == 0)
        << "the replay's trace parts from the live game's at byte "
        << std::mismatch(replayed.begin(), replayed.end(), played.begin()).first - replayed.begin();
}

// ---------------------------------------------------------------- damaged and cut short

// The text of a recorded game of the corpus.
std::string corpus_game(const char *name)
{
    std::ifstream in(fs::path(SOURCE_DIR) / "tests/replays" / name);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The text with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The text without its lines that hold `what`.
std::string without_lines(const std::string &text, const std::string &what)
{
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        if (line.find(what) == std::string::npos)
            out += line + "\n";
    return out;
}

// A recording of the corpus changed as a person or a crash may change it, and what --verify says.
struct Hostile {
    const char *name;
    std::string text;
    int status;
    std::string says;   // on standard output or standard error
};

void PrintTo(const Hostile &h, std::ostream *os) { *os << h.name; }

class VerifyHostileFile : public ::testing::TestWithParam<Hostile> {};

TEST_P(VerifyHostileFile, SaysWhatIsWrongWithItsStatus)
{
    char name[] = "/tmp/quebrapau-hostile-XXXXXX";
    const fs::path dir = mkdtemp(name);
    const fs::path file = dir / "game.replay";
    std::ofstream(file, std::ios::binary) << GetParam().text;
    GameRun check(kGame, kData, std::nullopt, {"--verify", file.string()}, {}, Output{Output::Pipe});
    auto status = check.wait_exit(30000);
    fs::remove_all(dir);
    ASSERT_TRUE(status.has_value()) << transcript(check);
    EXPECT_EQ(*status, GetParam().status) << transcript(check);
    EXPECT_NE((check.stdout_text() + check.stderr_text()).find(GetParam().says), std::string::npos) << transcript(check);
}

const std::string VICTORY = corpus_game("two_players_victory.replay");

INSTANTIATE_TEST_SUITE_P(
    Table, VerifyHostileFile,
    ::testing::Values(
        Hostile{"AsRecorded", VICTORY, 0, "is the same game to its end: victory after 35.0 s"},
        Hostile{"WithCrlfLineEnds", replaced(VICTORY, "\n", "\r\n"), 0, "is the same game to its end"},
        Hostile{"ACheckChanged", replaced(VICTORY, "20000 check 58a8dac9", "20000 check 58a8dac8"), 1,
                "differs from its recording: the check at 20.0 s differs"},
        Hostile{"ItsChecksRemoved", without_lines(VICTORY, " check "), 2, " is damaged: line 70: no check at 10.0 s"},
        Hostile{"AChangeOffTheGrid", replaced(VICTORY, "\n200 +p1.attack", "\n205 +p1.attack"), 2,
                " is damaged: line 5: a time off the steps' 10 ms grid: 205"},
        Hostile{"ATimeTooLarge", replaced(VICTORY, "\n200 +p1.attack", "\n200000000000 +p1.attack"), 2,
                " is damaged: line 5: a time too large: '200000000000'"},
        Hostile{"ASeedTooLarge", replaced(VICTORY, "\nseed ", "\nseed 9"), 2, " is damaged: line 4: a seed too large"},
        Hostile{"CutShortAfter22Seconds", VICTORY.substr(0, VICTORY.find("\n22")) + "\n22", 2,
                "is cut short: the same game as its recording to where it stops, at "},
        Hostile{"CutShortAndDiffering",
                replaced(VICTORY.substr(0, VICTORY.find("\n22") + 1), "10000 check ee75cf3c", "10000 check ee75cf3d"), 2,
                "is cut short at "}),
    [](const ::testing::TestParamInfo<Hostile> &info) { return std::string(info.param.name); });

TEST_F(ReplayE2E, ARecordingCutShortPlaysInTheWindowAndSaysWhereItStops)
{
    const std::string text = corpus_game("two_players_fight.replay");
    const fs::path file = home_ / "cut.replay";
    std::ofstream(file) << text.substr(0, text.find("\n2850") + 4);   // the line at 2.85 s cut in two
    auto watched = launch(kData, {"--replay", file.string()}, {}, Output{Output::Pipe});
    auto status = watched->wait_exit(kFightMs);
    ASSERT_TRUE(status.has_value()) << transcript(*watched);
    EXPECT_EQ(*status, 0) << transcript(*watched);
    const std::string said = watched->stderr_text();
    EXPECT_NE(said.find("quebrapau: this recording stops at 2.7 s (the game was cut short)\n"), std::string::npos)
        << transcript(*watched);
    EXPECT_NE(watched->stdout_text().find("Joguei"), std::string::npos) << transcript(*watched);
}

// ./play, laid in a scratch tree beside a stand-in for the game (which prints where it
// runs and what it was given) and for the tools it calls, started from another directory.
TEST(PlayScript, GivesTheGameAReplayNamedFromTheDirectoryItWasStartedIn)
{
    char name[] = "/tmp/quebrapau-play-XXXXXX";
    const fs::path tree = mkdtemp(name);
    fs::create_directories(tree / "scripts");
    fs::create_directories(tree / "build/play");
    fs::create_directories(tree / "data");
    fs::create_directories(tree / "tools");
    fs::create_directories(tree / "elsewhere/games");
    fs::copy_file(fs::path(SOURCE_DIR) / "play", tree / "play");
    std::ofstream(tree / "scripts/packages.sh") << "GAME_PACKAGES=()\ninstall_missing() { :; }\n";
    std::ofstream(tree / "build/play/CMakeCache.txt") << "";
    std::ofstream(tree / "build/play/quebrapau") << "#!/bin/sh\necho \"in $PWD\"\nfor a in \"$@\"; do echo \"[$a]\"; done\n";
    std::ofstream(tree / "tools/cmake") << "#!/bin/sh\nexit 0\n";
    for (const char *tool : {"play", "build/play/quebrapau", "tools/cmake"})
        fs::permissions(tree / tool, fs::perms::owner_all, fs::perm_options::add);
    const fs::path said = tree / "said";
    const std::string command = "cd '" + (tree / "elsewhere").string() + "' && PATH='" + (tree / "tools").string() +
                                ":'\"$PATH\" ../play --mute --replay games/a.replay --verify '/abs/b.replay' "
                                "--replay > '" + said.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "in " + (tree / "data").string() + "\n[--mute]\n[--replay]\n[" + (tree / "elsewhere").string() +
                        "/games/a.replay]\n[--verify]\n[/abs/b.replay]\n[--replay]\n");
    fs::remove_all(tree);
}

// ---------------------------------------------------------------- the corpus

// A game of the corpus in tests/replays, played with real keys.
struct CorpusGame {
    const char *name;
    Players players;
    bool strikes;        // false: the player only walks to and fro among the enemies
    bool clear_a_wave;   // fight until a wave is cleared first
    int fight_ms;        // then fight this long (or until the game ends)
    int caps_taps;       // then skip this many stages
    bool escape;         // then press Escape; otherwise wait for the game's own end
};

void PrintTo(const CorpusGame &g, std::ostream *os) { *os << g.name; }

class RecordCorpus : public ReplayE2E, public ::testing::WithParamInterface<CorpusGame> {};

// Not a test: plays the corpus's games again (after a change of the game's version or
// of its rules) into the directory $QUEBRAPAU_CORPUS_DIR:
//   QUEBRAPAU_CORPUS_DIR=$PWD/tests/replays build/test/tests/e2e/e2e_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*RecordCorpus*'
TEST_P(RecordCorpus, DISABLED_PlaysAndKeepsTheGame)
{
    const CorpusGame &g = GetParam();
    const char *corpus = getenv("QUEBRAPAU_CORPUS_DIR");
    ASSERT_TRUE(corpus) << "QUEBRAPAU_CORPUS_DIR names the corpus directory";
    auto run = start_game(g.players);
    ASSERT_TRUE(run);
    KeyPlan keys(dpy_);
    auto fight = [&](int ms, const char *until) {
        const auto start = Clock::now();
        int round = 0;
        while (run->running() && ms_since(start) < ms &&
               (!until || run->stdout_text().find(until) == std::string::npos)) {
            keys.run_due();
            if (keys.idle())
                keys.plan(g.strikes ? round_of_fight(++round) : round_of_wandering(++round));
            sleep_ms(20);
        }
        keys.release_all();
    };
    if (g.clear_a_wave)
        fight(kFightMs, "INIMIGOS VIVOS : 0");
    fight(g.fight_ms, nullptr);
    for (int tap = 0; tap < g.caps_taps && run->running(); tap++) {
        hold_key(dpy_, XK_Caps_Lock, 150);
        sleep_ms(1500);
    }
    if (g.escape && run->running())
        hold_key(dpy_, XK_Escape, 200);
    ASSERT_EQ(run->wait_exit(kFightMs), 0) << transcript(*run);
    const std::string file = the_replay();
    ASSERT_NE(file, "");
    fs::copy_file(file, fs::path(corpus) / (std::string(g.name) + ".replay"), fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(
    Games, RecordCorpus,
    ::testing::Values(CorpusGame{"one_player_game_over", Players::One, false, false, 180000, 0, false},
                      CorpusGame{"one_player_second_stage", Players::One, true, true, 8000, 1, true},
                      CorpusGame{"two_players_victory", Players::Two, true, true, 4000, 2, false},
                      CorpusGame{"two_players_fight", Players::Two, true, false, 30000, 0, true}),
    [](const ::testing::TestParamInfo<CorpusGame> &info) { return std::string(info.param.name); });

}   // namespace
